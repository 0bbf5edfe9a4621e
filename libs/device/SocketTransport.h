#pragma once
// The PAD emulator's link: a Unix-domain stream socket that carries exactly
// the bytes of the PAD's USB pipe in each direction (64-byte frames out,
// replies in).
//
// The PAD is attached while the socket path exists and accepts a connection.
// The emulator unplugs by closing the connection and removing the path; from
// then on status() fails. The receive queue is what can be read without
// waiting; purging it discards those bytes. Cycling the port closes the
// connection, after which the emulator restarts like a power-cycled PAD.

#include "PadTransport.h"

class SocketTransport final : public PadTransport {
public:
    explicit SocketTransport(const wxString& path);
    ~SocketTransport() override;

    int open(const wxString& description) override;
    int close() override;
    bool isOpen() const override { return m_fd >= 0; }
    int purgeTx() override;
    int purgeRx() override;
    int setTimeouts(unsigned readMs, unsigned writeMs) override;
    int write(const unsigned char* data, size_t n, size_t& written) override;
    int read(unsigned char* buf, size_t n, size_t& got) override;
    int status(size_t& queued) override;
    bool waitForData(int ms) override;
    int cyclePort() override;

    const wxString& path() const { return m_path; }

private:
    // Polls the socket for events within ms; notes a hang-up.
    short pollFor(short events, int ms);

    wxString m_path;
    int m_fd = -1;
    bool mb_peerClosed = false;
    unsigned mi_readTimeoutMs = 975;
    unsigned mi_writeTimeoutMs = 850;
};
