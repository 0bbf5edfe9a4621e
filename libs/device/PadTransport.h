#pragma once
// The byte pipe to a PAD: what the link protocol (KVLPAD) needs of the USB
// bridge, and nothing more. Two implementations: FtdiTransport talks to the
// PAD's FTDI bridge through libftdi1; SocketTransport talks to the PAD
// emulator over a Unix-domain stream socket carrying the same byte stream.
//
// Every call returns a status: PadTransport::OK (0) or one of the small
// positive failure values below, which keep the meaning of the FTDI driver's
// status codes so that the link can pass them on unchanged.

#include <cstddef>
#include <memory>
#include <wx/string.h>

class PadTransport {
public:
    enum Status {
        OK = 0,
        INVALID_HANDLE = 1,    // not open, or the peer has gone
        DEVICE_NOT_FOUND = 2,  // nothing to open
        DEVICE_NOT_OPENED = 3, // found but could not be opened
        IO_ERROR = 4,          // a transfer failed
        INVALID_PARAMETER = 6,
        OTHER_ERROR = 18
    };

    virtual ~PadTransport();

    // Opens the PAD whose USB product description is `description`.
    virtual int open(const wxString& description) = 0;
    virtual int close() = 0;
    virtual bool isOpen() const = 0;

    // Discard what waits to be sent / what has arrived and not been read.
    virtual int purgeTx() = 0;
    virtual int purgeRx() = 0;

    // Time-outs in ms: a read returns when all bytes arrived or readMs passed
    // since it began; a write gives up after writeMs.
    virtual int setTimeouts(unsigned readMs, unsigned writeMs) = 0;

    // Writes n bytes; `written` receives how many went out.
    virtual int write(const unsigned char* data, size_t n, size_t& written) = 0;
    // Reads exactly n bytes unless the read time-out passes first; `got`
    // receives how many arrived (status OK with got < n means time-out).
    virtual int read(unsigned char* buf, size_t n, size_t& got) = 0;

    // The "still there" query: fails once the device is gone; on success
    // `queued` is the number of bytes that can be read without waiting.
    virtual int status(size_t& queued) = 0;

    // Blocks up to ms for readable data (or for the device to go away).
    // True when data can be read now.
    virtual bool waitForData(int ms) = 0;

    // Power-cycles the device's port; the device leaves and comes back.
    virtual int cyclePort() = 0;

    // The transport selected by the environment: CORDA_PAD_LINK=unix:PATH
    // gives a SocketTransport on PATH, anything else the USB transport.
    static std::unique_ptr<PadTransport> Create();
    // The socket path named by CORDA_PAD_LINK, or empty when USB is used.
    static wxString EmulatorSocketPath();
};
