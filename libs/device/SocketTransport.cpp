/*
 * Carries the PAD byte stream over a non-blocking Unix-domain socket, turning the stored time-outs
 * into per-call deadlines that poll waits against. pollFor notices a hang-up and sets
 * mb_peerClosed, which write, status and waitForData then honour; read learns of a close from recv
 * returning zero. A time-out returns OK with fewer bytes than asked, so callers must compare the
 * count.
 */
#include "SocketTransport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline, clamped at zero so a passed deadline reads as a time-out, never
// as a negative poll wait, which would block without limit.
int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

SocketTransport::SocketTransport(const wxString& path) : m_path(path) {}

SocketTransport::~SocketTransport()
{
    close();
}

int SocketTransport::open(const wxString&)
{
    close();
    const wxScopedCharBuffer fn = m_path.fn_str();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, which the zeroed addr already supplies; an
    // empty or overlong path counts as no device.
    if (fn.length() == 0 || fn.length() >= sizeof(addr.sun_path))
        return DEVICE_NOT_FOUND;
    std::memcpy(addr.sun_path, fn.data(), fn.length());

    // Non-blocking so that send and recv never stall past the deadlines computed in write and
    // read.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return OTHER_ERROR;
    // A local connect completes or fails at once, also on a non-blocking socket.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return DEVICE_NOT_FOUND;
    }
    m_fd = fd;
    mb_peerClosed = false;
    return OK;
}

int SocketTransport::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    mb_peerClosed = false;
    return OK;
}

short SocketTransport::pollFor(short events, int ms)
{
    if (m_fd < 0)
        return POLLNVAL;
    // POLLRDHUP is always added so that a peer that shut down its side is noticed even when only
    // POLLOUT was asked for.
    pollfd p{m_fd, static_cast<short>(events | POLLRDHUP), 0};
    int r;
    do {
        r = ::poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return POLLERR;
    if (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))
        mb_peerClosed = true;
    return p.revents;
}

int SocketTransport::purgeTx()
{
    // Writes go straight into the socket; nothing waits on our side.
    return m_fd >= 0 ? OK : INVALID_HANDLE;
}

int SocketTransport::purgeRx()
{
    size_t queued = 0;
    int st = status(queued);
    if (st != OK)
        return st;
    unsigned char scratch[4096];
    while (queued > 0) {
        ssize_t r = ::recv(m_fd, scratch, queued < sizeof scratch ? queued : sizeof scratch, 0);
        if (r <= 0)
            break;
        queued -= static_cast<size_t>(r);
    }
    return OK;
}

int SocketTransport::setTimeouts(unsigned readMs, unsigned writeMs)
{
    if (m_fd < 0)
        return INVALID_HANDLE;
    mi_readTimeoutMs = readMs;
    mi_writeTimeoutMs = writeMs;
    return OK;
}

int SocketTransport::write(const unsigned char* data, size_t n, size_t& written)
{
    written = 0;
    if (m_fd < 0 || mb_peerClosed)
        return INVALID_HANDLE;
    // One deadline covers the whole write: partial sends share writeMs rather than each getting it
    // afresh.
    const auto deadline = Clock::now() + std::chrono::milliseconds(mi_writeTimeoutMs);
    while (written < n) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that would end the process.
        ssize_t r = ::send(m_fd, data + written, n - written, MSG_NOSIGNAL);
        if (r > 0) {
            written += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int left = remainingMs(deadline);
            if (left == 0)
                return OK; // time-out: the caller sees written < n
            short ev = pollFor(POLLOUT, left);
            if (mb_peerClosed && !(ev & POLLOUT))
                return IO_ERROR;
            continue;
        }
        mb_peerClosed = true;
        return IO_ERROR;
    }
    return OK;
}

int SocketTransport::read(unsigned char* buf, size_t n, size_t& got)
{
    got = 0;
    if (m_fd < 0)
        return INVALID_HANDLE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(mi_readTimeoutMs);
    while (got < n) {
        ssize_t r = ::recv(m_fd, buf + got, n - got, 0);
        if (r > 0) {
            got += static_cast<size_t>(r);
            continue;
        }
        if (r == 0) { // the peer closed: the device is gone
            mb_peerClosed = true;
            return IO_ERROR;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            mb_peerClosed = true;
            return IO_ERROR;
        }
        // Example: readMs 975 and a 64-byte request of which 40 bytes arrive, then silence: the
        // loop polls out the remaining time and returns OK with got 40.
        int left = remainingMs(deadline);
        if (left == 0)
            return OK; // time-out: the caller sees got < n
        pollFor(POLLIN, left);
    }
    return OK;
}

int SocketTransport::status(size_t& queued)
{
    queued = 0;
    if (m_fd < 0)
        return INVALID_HANDLE;
    // A zero-time poll only to notice a hang-up before counting the queued bytes.
    pollFor(POLLIN, 0);
    if (mb_peerClosed)
        return IO_ERROR;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        return IO_ERROR;
    queued = n > 0 ? static_cast<size_t>(n) : 0;
    return OK;
}

bool SocketTransport::waitForData(int ms)
{
    if (m_fd < 0 || mb_peerClosed)
        return false;
    // A negative wait is treated as zero, so it never becomes poll's wait without limit.
    short ev = pollFor(POLLIN, ms < 0 ? 0 : ms);
    return (ev & POLLIN) && !mb_peerClosed;
}

int SocketTransport::cyclePort()
{
    if (m_fd < 0)
        return INVALID_HANDLE;
    // Only closes; the caller must open again once the emulator has restarted.
    close();
    return OK;
}
