#include "FtdiTransport.h"

#include <algorithm>
#include <chrono>
#include <libftdi1/ftdi.h>
#include <libusb.h>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes asked of the chip per transfer when looking ahead.
constexpr int FETCH_CHUNK = 4096;

int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

bool FtdiTransport::isPadProductId(int vendor, int product)
{
    if (vendor != VENDOR_ID)
        return false;
    return std::find(std::begin(PRODUCT_IDS), std::end(PRODUCT_IDS), product) != std::end(PRODUCT_IDS);
}

void FtdiTransport::ContextDeleter::operator()(ftdi_context* ctx) const
{
    ftdi_free(ctx); // closes the device if still open
}

FtdiTransport::FtdiTransport() = default;

FtdiTransport::~FtdiTransport()
{
    close();
}

int FtdiTransport::open(const wxString& description)
{
    close();
    m_ctx.reset(ftdi_new());
    if (!m_ctx)
        return OTHER_ERROR;
    const wxScopedCharBuffer desc = description.utf8_str();
    int result = -3; // libftdi: device not found
    for (int product : PRODUCT_IDS) {
        int r = ftdi_usb_open_desc(m_ctx.get(), VENDOR_ID, product, desc.data(), nullptr);
        // A bridge that could not be opened (no permission) is remembered:
        // the product ids tried after it would only say "not found".
        if (r == 0 || result == -3)
            result = r;
        if (r == 0)
            break;
    }
    if (result != 0) {
        m_ctx.reset();
        return result == -3 ? DEVICE_NOT_FOUND : DEVICE_NOT_OPENED;
    }
    if (ftdi_set_latency_timer(m_ctx.get(), LATENCY_MS) != 0) {
        ftdi_usb_close(m_ctx.get());
        m_ctx.reset();
        return DEVICE_NOT_OPENED;
    }
    m_ctx->usb_read_timeout = static_cast<int>(mi_readTimeoutMs);
    m_ctx->usb_write_timeout = static_cast<int>(mi_writeTimeoutMs);
    m_pending.clear();
    mb_open = true;
    mb_gone = false;
    return OK;
}

int FtdiTransport::close()
{
    if (mb_open && m_ctx && !mb_gone)
        ftdi_usb_close(m_ctx.get());
    m_ctx.reset();
    m_pending.clear();
    mb_open = false;
    mb_gone = false;
    return OK;
}

int FtdiTransport::purgeTx()
{
    if (!mb_open)
        return INVALID_HANDLE;
    // The chip's buffer of bytes on their way to the PAD.
    return ftdi_tcoflush(m_ctx.get()) == 0 ? OK : IO_ERROR;
}

int FtdiTransport::purgeRx()
{
    if (!mb_open)
        return INVALID_HANDLE;
    m_pending.clear();
    // The chip's buffer of bytes from the PAD, and libftdi's own read buffer.
    return ftdi_tciflush(m_ctx.get()) == 0 ? OK : IO_ERROR;
}

int FtdiTransport::setTimeouts(unsigned readMs, unsigned writeMs)
{
    if (!mb_open)
        return INVALID_HANDLE;
    mi_readTimeoutMs = readMs;
    mi_writeTimeoutMs = writeMs;
    m_ctx->usb_read_timeout = static_cast<int>(readMs);
    m_ctx->usb_write_timeout = static_cast<int>(writeMs);
    return OK;
}

int FtdiTransport::write(const unsigned char* data, size_t n, size_t& written)
{
    written = 0;
    if (!mb_open || mb_gone)
        return INVALID_HANDLE;
    // A failed or timed-out transfer is an I/O error; whether the PAD is
    // still there is for status() to find out.
    int r = ftdi_write_data(m_ctx.get(), data, static_cast<int>(n));
    if (r < 0)
        return IO_ERROR;
    written = static_cast<size_t>(r);
    return OK;
}

int FtdiTransport::readChunk(unsigned char* buf, size_t n)
{
    int r = ftdi_read_data(m_ctx.get(), buf, static_cast<int>(n));
    if (r == LIBUSB_ERROR_TIMEOUT)
        return 0; // the chip sent nothing within the USB time-out
    if (r < 0)
        mb_gone = true;
    return r;
}

bool FtdiTransport::fetch()
{
    unsigned char chunk[FETCH_CHUNK];
    int r = readChunk(chunk, sizeof chunk);
    if (r < 0)
        return false;
    m_pending.insert(m_pending.end(), chunk, chunk + r);
    return true;
}

size_t FtdiTransport::takePending(unsigned char* buf, size_t n)
{
    size_t k = std::min(n, m_pending.size());
    std::copy_n(m_pending.begin(), k, buf);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(k));
    return k;
}

int FtdiTransport::read(unsigned char* buf, size_t n, size_t& got)
{
    got = 0;
    if (!mb_open)
        return INVALID_HANDLE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(mi_readTimeoutMs);
    got = takePending(buf, n);
    while (got < n) {
        if (mb_gone)
            return IO_ERROR;
        // ftdi_read_data returns what one transfer brought, possibly nothing;
        // an empty transfer lasts the chip's latency timer, so this loop
        // does not spin.
        int r = readChunk(buf + got, n - got);
        if (r < 0)
            return IO_ERROR;
        got += static_cast<size_t>(r);
        if (got < n && remainingMs(deadline) == 0)
            break;
    }
    return OK;
}

int FtdiTransport::status(size_t& queued)
{
    queued = 0;
    if (!mb_open || mb_gone)
        return INVALID_HANDLE;
    if (m_pending.empty() && !fetch())
        return IO_ERROR;
    queued = m_pending.size();
    return OK;
}

bool FtdiTransport::waitForData(int ms)
{
    if (!mb_open || mb_gone)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    while (m_pending.empty()) {
        if (!fetch())
            return false;
        if (remainingMs(deadline) == 0)
            break;
    }
    return !m_pending.empty();
}

int FtdiTransport::cyclePort()
{
    if (!mb_open || mb_gone)
        return INVALID_HANDLE;
    // A USB port reset makes the PAD restart; the handle is invalid afterwards.
    int r = libusb_reset_device(m_ctx->usb_dev);
    mb_gone = true;
    close();
    return (r == 0 || r == LIBUSB_ERROR_NOT_FOUND) ? OK : IO_ERROR;
}
