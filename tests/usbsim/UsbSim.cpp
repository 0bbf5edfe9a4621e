// A test-only libusb-1.0: the libusb calls libftdi1 and DeviceChangeMonitor
// make, answered by one emulated FTDI bridge (FT232R) whose serial side is the
// PAD emulator. Test programs link it ahead of the real libusb so that
// Debian's libftdi1, unchanged, binds to these functions; it is never
// installed.
//
// The bridge is attached while the emulator's socket (CORDA_USBSIM_PAD) exists;
// a new socket at that path is a new device (unplug and replug). Claiming the
// interface connects to the socket; the byte stream is the PAD's.
//
// Like the chip: every bulk IN transfer returns 64-byte packets that each begin
// with the two modem-status bytes; a transfer ends when its buffer is full of
// packets or when the latency timer (16 ms unless set) runs out, then with a
// short packet, which carries only the status bytes when nothing is waiting.
// Transfers and control requests on a device that has gone fail with
// LIBUSB_ERROR_NO_DEVICE; with CORDA_USBSIM_DENY_OPEN set, opening fails as
// for a user without permission on the device; libusb_reset_device power-cycles the PAD through the
// emulator's control socket, after which the handle is gone.

#include "UsbSim.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using namespace usbsim;

constexpr unsigned char MODEM_STATUS[2] = {0x01, 0x60};

std::string padPath()
{
    const char* p = std::getenv("CORDA_USBSIM_PAD");
    return p ? p : "";
}

std::string productName()
{
    const char* p = std::getenv("CORDA_USBSIM_PRODUCT_NAME");
    return p ? p : "Veyrant PAD";
}

} // namespace

int usbsim::productId()
{
    const char* p = std::getenv("CORDA_USBSIM_PRODUCT_ID");
    return p ? static_cast<int>(std::strtol(p, nullptr, 0)) : 0x6001;
}

namespace {

int connectTo(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return -1;
    std::strcpy(addr.sun_path, path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int msLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

struct libusb_device_handle {
    libusb_device* dev = nullptr;
    int fd = -1;
    bool gone = false;
    int latencyMs = 16;
    std::deque<unsigned char> in; // what the PAD sent and the host has not fetched
};

struct Hotplug {
    int handle;
    int events;
    int vendor;
    libusb_hotplug_callback_fn fn;
    void* user;
};

struct libusb_context {
    std::vector<Hotplug> hotplugs;
    int nextHandle = 1;
    bool seenPresent = false;
    unsigned seenGeneration = 0;
};

namespace {

// The attached device: one per socket seen at the path. Devices are kept for
// the life of the program so that a departed one can still describe itself.
struct Bus {
    std::mutex mutex;
    bool present = false;
    ino_t inode = 0;
    long ctimeSec = 0, ctimeNsec = 0;
    unsigned generation = 0;
    std::vector<libusb_device*> devices; // index generation-1
    libusb_context defaultContext;
} g_bus;

std::atomic<int> g_latencyMs{16};

// Looks at the socket path; a different socket there is a new device.
void refreshLocked()
{
    struct stat st{};
    const std::string path = padPath();
    bool present = !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    if (present && (!g_bus.present || st.st_ino != g_bus.inode || long(st.st_ctim.tv_sec) != g_bus.ctimeSec ||
                    long(st.st_ctim.tv_nsec) != g_bus.ctimeNsec)) {
        auto* dev = new libusb_device;
        dev->generation = ++g_bus.generation;
        g_bus.devices.push_back(dev);
        g_bus.inode = st.st_ino;
        g_bus.ctimeSec = long(st.st_ctim.tv_sec);
        g_bus.ctimeNsec = long(st.st_ctim.tv_nsec);
    }
    g_bus.present = present;
}

bool attached(const libusb_device* dev)
{
    std::lock_guard<std::mutex> lock(g_bus.mutex);
    refreshLocked();
    return g_bus.present && dev->generation == g_bus.generation;
}

libusb_device* deviceOf(unsigned generation)
{
    return generation == 0 ? nullptr : g_bus.devices[generation - 1];
}

void dropConnection(libusb_device_handle* h)
{
    if (h->fd >= 0)
        ::close(h->fd);
    h->fd = -1;
    h->gone = true;
    h->in.clear();
}

bool usable(libusb_device_handle* h)
{
    if (!h->gone && !attached(h->dev))
        dropConnection(h);
    return !h->gone;
}

// Moves what the PAD has sent into h->in, waiting up to waitMs for the first
// bytes. False when the connection ended.
bool pull(libusb_device_handle* h, int waitMs)
{
    if (h->fd < 0)
        return !h->gone;
    pollfd p{h->fd, POLLIN, 0};
    int r = ::poll(&p, 1, waitMs);
    if (r <= 0)
        return r == 0 || errno == EINTR;
    unsigned char buf[16384];
    for (;;) {
        ssize_t n = ::recv(h->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            h->in.insert(h->in.end(), buf, buf + n);
            if (size_t(n) < sizeof buf)
                return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        dropConnection(h);
        return false;
    }
}

int bulkIn(libusb_device_handle* h, unsigned char* data, int length, int* transferred)
{
    const int capacity = length / PACKET * (PACKET - 2); // payload of the packets that fit
    const auto deadline = Clock::now() + std::chrono::milliseconds(h->latencyMs);
    // The chip sends full packets as data comes and a short one when its
    // latency timer runs out; the transfer ends on a short packet or when full.
    while (int(h->in.size()) < capacity) {
        if (!pull(h, msLeft(deadline)))
            return LIBUSB_ERROR_NO_DEVICE;
        if (msLeft(deadline) == 0)
            break;
    }
    int out = 0;
    size_t taken = 0;
    while (out + 2 <= length) {
        size_t k = std::min<size_t>(PACKET - 2, std::min<size_t>(h->in.size() - taken, size_t(length - out - 2)));
        std::memcpy(data + out, MODEM_STATUS, 2);
        std::copy_n(h->in.begin() + std::ptrdiff_t(taken), k, data + out + 2);
        out += 2 + int(k);
        taken += k;
        if (k < PACKET - 2)
            break; // a short packet ends the transfer
    }
    h->in.erase(h->in.begin(), h->in.begin() + std::ptrdiff_t(taken));
    *transferred = out;
    return 0;
}

int bulkOut(libusb_device_handle* h, const unsigned char* data, int length, int* transferred, unsigned timeout)
{
    *transferred = 0;
    if (h->fd < 0)
        return LIBUSB_ERROR_IO; // interface not claimed
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout ? timeout : 24u * 3600 * 1000);
    while (*transferred < length) {
        ssize_t n = ::send(h->fd, data + *transferred, size_t(length - *transferred), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            *transferred += int(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (msLeft(deadline) == 0)
                return LIBUSB_ERROR_TIMEOUT;
            pollfd p{h->fd, POLLOUT, 0};
            ::poll(&p, 1, std::min(msLeft(deadline), 50));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        dropConnection(h);
        return LIBUSB_ERROR_NO_DEVICE;
    }
    return 0;
}

void dispatchHotplug(libusb_context* ctx)
{
    bool present;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(g_bus.mutex);
        refreshLocked();
        present = g_bus.present;
        generation = g_bus.generation;
    }
    libusb_device* left = nullptr;
    libusb_device* arrived = nullptr;
    if (ctx->seenPresent && (!present || generation != ctx->seenGeneration))
        left = deviceOf(ctx->seenGeneration);
    if (present && (!ctx->seenPresent || generation != ctx->seenGeneration))
        arrived = deviceOf(generation);
    ctx->seenPresent = present;
    ctx->seenGeneration = generation;
    const std::vector<Hotplug> hotplugs = ctx->hotplugs;
    for (const Hotplug& hp : hotplugs) {
        if (hp.vendor != LIBUSB_HOTPLUG_MATCH_ANY && hp.vendor != 0x0403)
            continue;
        if (left && (hp.events & LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT))
            hp.fn(ctx, left, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, hp.user);
        if (arrived && (hp.events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED))
            hp.fn(ctx, arrived, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, hp.user);
    }
}

libusb_context* contextOf(libusb_context* ctx)
{
    return ctx ? ctx : &g_bus.defaultContext;
}

} // namespace

extern "C" {

// For the test programs: a reference to this keeps the stand-in linked (and
// so ahead of the system's libusb) even with --as-needed.
int corda_usbsim_linked()
{
    return 1;
}

// The latency timer of the bridge as the host last set it (16 ms from power-up).
int corda_usbsim_latency_ms()
{
    return g_latencyMs;
}

int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    if (ctx)
        *ctx = new libusb_context;
    return 0;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    if (ctx != &g_bus.defaultContext)
        delete ctx;
}

int LIBUSB_CALL libusb_has_capability(uint32_t capability)
{
    return capability == LIBUSB_CAP_HAS_CAPABILITY || capability == LIBUSB_CAP_HAS_HOTPLUG;
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    std::lock_guard<std::mutex> lock(g_bus.mutex);
    refreshLocked();
    auto** out = static_cast<libusb_device**>(std::calloc(2, sizeof(libusb_device*)));
    if (!out)
        return LIBUSB_ERROR_NO_MEM;
    ssize_t n = 0;
    if (g_bus.present) {
        out[n] = deviceOf(g_bus.generation);
        ++out[n++]->refs;
    }
    *list = out;
    return n;
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unrefDevices)
{
    if (list && unrefDevices)
        for (libusb_device** d = list; *d; ++d)
            --(*d)->refs;
    std::free(list);
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev)
{
    ++dev->refs;
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* dev)
{
    if (dev)
        --dev->refs;
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** handle)
{
    if (!attached(dev))
        return LIBUSB_ERROR_NO_DEVICE;
    if (std::getenv("CORDA_USBSIM_DENY_OPEN"))
        return LIBUSB_ERROR_ACCESS; // no udev rule gives this user the device
    auto* h = new libusb_device_handle;
    h->dev = libusb_ref_device(dev);
    *handle = h;
    return 0;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* h)
{
    if (!h)
        return;
    if (h->fd >= 0) {
        // Released like a USB interface: the emulator has let go of this
        // host before the next open, as the device would.
        ::shutdown(h->fd, SHUT_WR);
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        unsigned char sink[4096];
        for (;;) {
            pollfd p{h->fd, POLLIN, 0};
            if (::poll(&p, 1, msLeft(deadline)) <= 0 || ::recv(h->fd, sink, sizeof sink, 0) <= 0)
                break;
        }
        ::close(h->fd);
    }
    libusb_unref_device(h->dev);
    delete h;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* h, uint8_t index, unsigned char* data,
                                                   int length)
{
    if (!usable(h))
        return LIBUSB_ERROR_NO_DEVICE;
    std::string s;
    switch (index) {
    case 1: s = "FTDI"; break;
    case 2: s = productName(); break;
    case 3: s = "PADSIM01"; break;
    default: return LIBUSB_ERROR_INVALID_PARAM;
    }
    int n = std::min<int>(int(s.size()), length - 1);
    std::memcpy(data, s.data(), size_t(n));
    data[n] = 0;
    return n;
}

int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* h, int* config)
{
    if (!usable(h))
        return LIBUSB_ERROR_NO_DEVICE;
    *config = 1;
    return 0;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* h, int)
{
    return usable(h) ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle* h, int)
{
    return usable(h) ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_NO_DEVICE; // no kernel driver bound
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int)
{
    return 0;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* h, int iface)
{
    if (iface != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    if (!usable(h))
        return LIBUSB_ERROR_NO_DEVICE;
    if (h->fd >= 0)
        return 0;
    g_latencyMs = h->latencyMs;
    h->fd = connectTo(padPath());
    return h->fd >= 0 ? 0 : LIBUSB_ERROR_BUSY;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* h, int)
{
    return usable(h) ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

int LIBUSB_CALL libusb_reset_device(libusb_device_handle* h)
{
    if (!usable(h))
        return LIBUSB_ERROR_NO_DEVICE;
    // The PAD restarts with its port: it leaves the bus and comes back.
    int ctl = connectTo(padPath() + ".ctl");
    if (ctl >= 0) {
        const char line[] = "cycle\n";
        if (::send(ctl, line, sizeof line - 1, MSG_NOSIGNAL) > 0) {
            char answer[64];
            pollfd p{ctl, POLLIN, 0};
            if (::poll(&p, 1, 2000) > 0)
                (void)::recv(ctl, answer, sizeof answer, 0);
        }
        ::close(ctl);
    }
    dropConnection(h);
    return LIBUSB_ERROR_NOT_FOUND; // re-enumerated
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* h, uint8_t requestType, uint8_t request,
                                        uint16_t value, uint16_t, unsigned char* data, uint16_t length,
                                        unsigned int)
{
    if (!usable(h))
        return LIBUSB_ERROR_NO_DEVICE;
    const bool toHost = requestType & LIBUSB_ENDPOINT_IN;
    switch (request) {
    case 0x00: // reset / purge
        if (value == 0 || value == 2) { // reset, or purge what waits for the host
            if (!pull(h, 0))
                return LIBUSB_ERROR_NO_DEVICE;
            h->in.clear();
        }
        return 0;
    case 0x05: // modem status
        if (!toHost || length < 2)
            return LIBUSB_ERROR_PIPE;
        std::memcpy(data, MODEM_STATUS, 2);
        return 2;
    case 0x09: // set latency timer
        h->latencyMs = std::max(1, value & 0xFF);
        g_latencyMs = h->latencyMs;
        return 0;
    case 0x0A: // get latency timer
        if (!toHost || length < 1)
            return LIBUSB_ERROR_PIPE;
        data[0] = static_cast<unsigned char>(h->latencyMs);
        return 1;
    case 0x0C: // read pins
        if (!toHost || length < 1)
            return LIBUSB_ERROR_PIPE;
        data[0] = 0;
        return 1;
    case 0x01: // modem control
    case 0x02: // flow control
    case 0x03: // baud rate
    case 0x04: // data characteristics
    case 0x06: // event character
    case 0x07: // error character
    case 0x0B: // bit mode
        return 0;
    case 0x90: // read EEPROM word
        if (toHost)
            std::memset(data, 0xFF, length);
        return toHost ? length : 0;
    default:
        return LIBUSB_ERROR_PIPE; // the chip stalls what it does not know
    }
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* h, unsigned char endpoint, unsigned char* data,
                                     int length, int* transferred, unsigned int timeout)
{
    int dummy = 0;
    if (!transferred)
        transferred = &dummy;
    *transferred = 0;
    if (!usable(h))
        return LIBUSB_ERROR_NO_DEVICE;
    if (endpoint == EP_IN)
        return bulkIn(h, data, length, transferred);
    if (endpoint == EP_OUT)
        return bulkOut(h, data, length, transferred, timeout);
    return LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_hotplug_register_callback(libusb_context* ctx, int events, int flags, int vendor, int,
                                                 int, libusb_hotplug_callback_fn fn, void* user,
                                                 libusb_hotplug_callback_handle* handle)
{
    ctx = contextOf(ctx);
    {
        std::lock_guard<std::mutex> lock(g_bus.mutex);
        refreshLocked();
        ctx->seenPresent = g_bus.present;
        ctx->seenGeneration = g_bus.generation;
    }
    Hotplug hp{ctx->nextHandle++, events, vendor, fn, user};
    ctx->hotplugs.push_back(hp);
    if (handle)
        *handle = hp.handle;
    if ((flags & LIBUSB_HOTPLUG_ENUMERATE) && ctx->seenPresent && (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED))
        fn(ctx, deviceOf(ctx->seenGeneration), LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, user);
    return 0;
}

void LIBUSB_CALL libusb_hotplug_deregister_callback(libusb_context* ctx, libusb_hotplug_callback_handle handle)
{
    ctx = contextOf(ctx);
    auto& v = ctx->hotplugs;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Hotplug& hp) { return hp.handle == handle; }), v.end());
}

int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context* ctx, struct timeval*, int*)
{
    dispatchHotplug(contextOf(ctx));
    return 0;
}

int LIBUSB_CALL libusb_handle_events_timeout(libusb_context* ctx, struct timeval* tv)
{
    return libusb_handle_events_timeout_completed(ctx, tv, nullptr);
}

int LIBUSB_CALL libusb_handle_events(libusb_context* ctx)
{
    return libusb_handle_events_timeout_completed(ctx, nullptr, nullptr);
}

// No descriptor tells of this bus's changes: they are found when events are
// handled, as a poll finds them.
const struct libusb_pollfd** LIBUSB_CALL libusb_get_pollfds(libusb_context*)
{
    return static_cast<const libusb_pollfd**>(std::calloc(1, sizeof(libusb_pollfd*)));
}

void LIBUSB_CALL libusb_free_pollfds(const struct libusb_pollfd** pollfds)
{
    std::free(pollfds);
}

} // extern "C"
