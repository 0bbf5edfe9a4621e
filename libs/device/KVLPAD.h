#pragma once
// The link to one PAD: the request/acknowledge protocol over the PAD's USB
// byte pipe (PadTransport), the device operations built on it, the speech-chip
// erase and write, and the memory download and erase.
//
// Everything runs on the calling (GUI) thread. Waits let the user interface
// process pending events through BasicUI; long operations update a progress
// display supplied by the caller. Results are the codes below (callers
// compare with SUCCESS), booleans or texts as each operation says.
//
// Reply layouts (multi-byte numbers big-endian):
//   getSWVersion      3 bytes: major, minor, release
//   getDeviceStatus   2 bytes: label type, speech-chip type (0 analogue, 1 digital)
//   getRTCMemory      6 bytes: clock memory (write positions of the image)
//   getSerialNumber   8 bytes: one decimal digit 0-9 each, 0xFF when unset
//   getROMData        2 x count bytes from a ROM sector, offset in 16-bit words
//   getTime/setTime   7 BCD bytes: s, min, h, weekday (Sunday 1), day, month,
//                     year within 2000-2099; the PAD's clock runs in UTC
//   getConfigSector   64 bytes: the configuration sector (byte 22 = 2: 2 MiB)
//   getConfiguration  7 bytes: configuration block of software 1.0 PADs

#include "BasicUI.h"

#include <cstddef>
#include <memory>
#include <wx/datetime.h>
#include <wx/string.h>

class PadTransport;
class wxFile;

class KVLPAD {
public:
    // Results of the operations.
    enum RET_CODES {
        SUCCESS = 100,
        INVALID_TEST_ID = 101,
        DEVICE_FAULT = 102,
        COMMS_FAIL = 103,
        KEY_TIMEOUT = 104,
        VERIFICATION_FAIL = 105,
        NO_PAD_CONNECTED = 106,
        NOT_NEW_CONNECTION = 107,
        FILE_READ_ERROR = 108,
        IMPEDANCE_OUT_OF_RANGE = 109,
        NEEDS_CALIBRATED = 110,
        INVALID_PARAMETER = 111,
        FILE_WRITE_ERROR = 112,
        ERASE_DS_FAILED = 113
    };

    // Results of the link primitives. They may also return a transport
    // status (1..18) unchanged.
    enum INTERNAL_ERRS {
        TIMEOUT = -500,
        CLAIM_HANDLE_FAIL = -499,
        PURGE_TX_FAIL = -498,
        PURGE_RX_FAIL = -497,
        SET_TIMEOUTS_FAIL = -496,
        CLOSE_PAD_FAIL = -495,
        SEND_BYTES_FAIL = -494
    };

    // Self-test numbers for fullSelfTest.
    enum TESTS {
        ALL_ICONS = -1,
        PADS_ICON = 1,
        PADS_PLACEMENT_ICON = 2,
        SHOCK_ICON = 3,
        STAND_CLEAR_ICON = 4,
        CPR_ICON = 5,
        AUDIBLE_BEEP = 6,
        SHOCK_KEY = 7,
        ON_OF_KEY = 8,
        CAP_CHARGE = 9
    };

    // Constructor flags: OPEN_ONLY opens the link without the handshake;
    // NO_OPEN leaves it closed. 0 (what the application passes) opens the
    // link and runs the start-up handshake.
    enum { NO_OPEN = 1, OPEN_ONLY = 2 };

    static constexpr size_t RX_BUFFER_SIZE = 65536;
    static constexpr size_t TX_BUFFER_SIZE = 64;
    static constexpr size_t MEMORY_SIZE_1MB = 1048576;
    static constexpr size_t MEMORY_SIZE_2MB = 2097152;
    static constexpr size_t CONFIG_SECTOR_SIZE = 64;
    static constexpr size_t CONFIG_BLOCK_SIZE = 7;
    // Normal time-outs of the link, in ms.
    static constexpr unsigned READ_TIMEOUT_MS = 975;
    static constexpr unsigned WRITE_TIMEOUT_MS = 850;

    // Uses the transport selected by the environment (PadTransport::Create).
    explicit KVLPAD(long flags);
    // Uses the given transport (owned).
    KVLPAD(long flags, std::unique_ptr<PadTransport> transport);
    virtual ~KVLPAD();
    KVLPAD(const KVLPAD&) = delete;
    KVLPAD& operator=(const KVLPAD&) = delete;

    bool didInitialise() const { return m_did_initialise; }
    // True while the PAD is still there.
    bool commsGood();

    // Link primitives.
    int openPAD();
    int closePAD();
    bool initPAD();
    bool setTimeouts(unsigned read_ms, unsigned write_ms);
    // Writes one 64-byte frame.
    int SendBytes(const unsigned char* frame);
    // Reads count bytes into buffer (which must hold count bytes). With
    // max_wait_ms == -1 one read bounded by the device read time-out;
    // otherwise first waits up to max_wait_ms for the first byte, keeping the
    // GUI alive and showing the busy notice after notice_after_ms.
    int ReadBytes(unsigned char* buffer, int count, int max_wait_ms, int notice_after_ms);
    bool checkForAck(int max_wait_ms, int notice_after_ms);
    bool CycleUSBPower();
    // The last transport status or link result of the primitives.
    int getLastStatus() const { return ftStatus; }
    // True while an operation of this link has handed control to the GUI to
    // process events. Whatever runs then (a timer, a device-change notice)
    // must not destroy the link; it can defer that until isBusy() is false.
    bool isBusy() const { return mi_yieldDepth > 0; }
    // Keeps isBusy() true while it lives: for an operation that spans several
    // calls of the link and lets the GUI process events between them (a
    // progress dialog redrawn), so that a device notice handled meanwhile
    // does not destroy the link under it.
    class Hold {
    public:
        explicit Hold(KVLPAD& link) : m_link(link) { ++m_link.mi_yieldDepth; }
        ~Hold() { --m_link.mi_yieldDepth; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        KVLPAD& m_link;
    };

    // Device operations. Buffers must hold the reply sizes listed above.
    int getSWVersion(unsigned char* buf);
    int getDeviceStatus(unsigned char* buf);
    int getRTCMemory(unsigned char* buf);
    wxString getSerialNumber();
    wxString getExtendedSerialNumber();
    bool isAutoShockDevice();
    // The PAD's clock as local time.
    int getTime(wxDateTime* datetime);
    // Sets the PAD's clock from a local time.
    int setTime(const wxDateTime& datetime);
    // Reads count 16-bit words (2 x count bytes into buf) from a ROM sector.
    int getROMData(int sector, int offset, int count, unsigned char* buf);
    int powerDownPAD();
    int getLastPostChargeAtoD(int* value);
    int getBatteryVoltage(int* value);
    int fullSelfTest(int test, int param);
    // Reads the 7-byte configuration block of software 1.0 PADs into buf.
    bool getConfiguration(unsigned char* buf);
    // Writes the configuration block (buf holds at least 64 bytes).
    bool setConfiguration(const unsigned char* buf);
    int getConfigSector(unsigned char* buf);
    int setConfigSector(const unsigned char* buf);

    // Speech chip.
    int eraseDS(BasicUI::Progress* progress_dialog, bool auto_shock);
    int reprogramDS(const wxString& file_name, BasicUI::Progress* progress_dialog, bool auto_shock);

    // Memory. buffer must hold MEMORY_SIZE_2MB bytes when is2mb, else
    // MEMORY_SIZE_1MB. progress_dialog may be null.
    bool download(unsigned char* buffer, BasicUI::Progress* progress_dialog, bool is2mb);
    int erase(bool is2mb);
    bool Is2mbPad();
    // The progress counter of the last download or erase.
    int getProgress() const { return m_progress; }
    // The image file of the last download and the serial number it was
    // named by, as read when that download began. Empty before the first
    // download and after an erase; a new download replaces them.
    const wxString& getImageFileName() const { return m_imageFileName; }
    const wxString& getImageSerial() const { return m_imageSerial; }
    // True only when the last download succeeded and every byte of it was
    // written to the image file; a copy of the file is whole only then.
    bool isImageFileComplete() const { return mb_imageFileComplete; }

    // The folder of downloaded memory images ("tmp-bins").
    static wxString GetTmpDir();
    // Deletes the files in the image folder and the folder itself.
    static void CleanUp();

private:
    // Lets the GUI process pending events, with isBusy() true meanwhile.
    void yieldToGui();
    int sendCommandWithAck(const unsigned char* frame);
    int simpleQuery(const unsigned char* frame, unsigned char* buf, int count);
    int waitForFirstByte(int max_wait_ms, int notice_after_ms);
    bool downloadFast(unsigned char* buffer, BasicUI::Progress* progress, bool is2mb,
                      wxFile& file);
    bool downloadOlder(unsigned char* buffer, BasicUI::Progress* progress, wxFile& file);
    bool readBlock(unsigned char* buffer, size_t offset, size_t size, size_t limit, wxFile& file);
    void forgetImage();

    std::unique_ptr<PadTransport> m_transport;
    std::unique_ptr<unsigned char[]> dataRX;
    unsigned char dataTX[TX_BUFFER_SIZE] = {};
    int m_progress = 0;
    bool m_did_initialise = false;
    int ftStatus = 0;
    int mi_yieldDepth = 0;
    wxString m_imageFileName;
    wxString m_imageSerial;
    bool mb_imageFileComplete = false;
    size_t m_downloadedBytes = 0;

    static const wxString mstr_tmpDirName;
};
