#pragma once
// The PAD's USB link through libftdi1: the FTDI USB-serial bridge inside the
// PAD (vendor 0x0403, one of FTDI's usual product ids) whose USB product
// description is "Veyrant PAD".
//
// libftdi reads what the chip has sent in bulk transfers that return after
// the chip's latency timer even when empty; bytes fetched ahead of a read
// (to answer status() or waitForData()) are kept in m_pending. A read
// repeats transfers until all bytes arrived or the read time-out passed,
// which is how the FTDI driver's own read time-out behaves.

#include "PadTransport.h"

#include <memory>
#include <vector>

struct ftdi_context;

class FtdiTransport final : public PadTransport {
public:
    static constexpr int VENDOR_ID = 0x0403;
    // FT232R/FT245R, FT2232, FT4232, FT232H, FT-X.
    static constexpr int PRODUCT_IDS[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};
    static bool isPadProductId(int vendor, int product);
    // The chip's latency timer: how long it holds back a packet that is not
    // full. Its power-up 16 ms would delay nearly every reply by that much.
    static constexpr int LATENCY_MS = 1;

    FtdiTransport();
    ~FtdiTransport() override;

    int open(const wxString& description) override;
    int close() override;
    bool isOpen() const override { return mb_open; }
    int purgeTx() override;
    int purgeRx() override;
    int setTimeouts(unsigned readMs, unsigned writeMs) override;
    int write(const unsigned char* data, size_t n, size_t& written) override;
    int read(unsigned char* buf, size_t n, size_t& got) override;
    int status(size_t& queued) override;
    bool waitForData(int ms) override;
    int cyclePort() override;

private:
    struct ContextDeleter {
        void operator()(ftdi_context* ctx) const;
    };
    // One ftdi_read_data call: bytes read (0 when none came), or negative
    // when the device is gone.
    int readChunk(unsigned char* buf, size_t n);
    // One transfer into m_pending; false when the device is gone.
    bool fetch();
    size_t takePending(unsigned char* buf, size_t n);

    std::unique_ptr<ftdi_context, ContextDeleter> m_ctx;
    bool mb_open = false;
    bool mb_gone = false;
    unsigned mi_readTimeoutMs = 975;
    unsigned mi_writeTimeoutMs = 850;
    std::vector<unsigned char> m_pending;
};
