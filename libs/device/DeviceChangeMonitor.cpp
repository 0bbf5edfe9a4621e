#include "DeviceChangeMonitor.h"

#include "FtdiTransport.h"
#include "PadTransport.h"

#include <cerrno>
#include <poll.h>
#include <libusb.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <wx/filename.h>

namespace {

int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event, void* user)
{
    libusb_device_descriptor desc{};
    // Departed devices may no longer describe themselves; any FTDI change counts then.
    if (libusb_get_device_descriptor(device, &desc) != 0 ||
        FtdiTransport::isPadProductId(desc.idVendor, desc.idProduct))
        static_cast<DeviceChangeMonitor*>(user)->noteUsbChange();
    return 0; // stay registered
}

} // namespace

DeviceChangeMonitor::DeviceChangeMonitor() : m_socketPath(PadTransport::EmulatorSocketPath())
{
    if (m_socketPath.empty()) {
        startUsb();
    } else {
        watchSocketFolder();
        m_pathState = statPath(m_socketPath);
    }
}

DeviceChangeMonitor::DeviceChangeMonitor(const wxString& socketPath) : m_socketPath(socketPath)
{
    watchSocketFolder();
    m_pathState = statPath(m_socketPath);
}

DeviceChangeMonitor::~DeviceChangeMonitor()
{
    if (mi_folderNotices >= 0)
        ::close(mi_folderNotices);
    if (mp_usb) {
        if (mb_hotplug)
            libusb_hotplug_deregister_callback(mp_usb, mi_hotplugHandle);
        libusb_exit(mp_usb);
    }
}

void DeviceChangeMonitor::startUsb()
{
    if (libusb_init(&mp_usb) != 0) {
        mp_usb = nullptr;
        return;
    }
    if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG))
        return;
    libusb_hotplug_callback_handle handle = 0;
    int r = libusb_hotplug_register_callback(
        mp_usb,
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        static_cast<libusb_hotplug_flag>(0), FtdiTransport::VENDOR_ID, LIBUSB_HOTPLUG_MATCH_ANY,
        LIBUSB_HOTPLUG_MATCH_ANY, onHotplug, this, &handle);
    if (r == LIBUSB_SUCCESS) {
        mi_hotplugHandle = handle;
        mb_hotplug = true;
        // Devices already attached when watching starts are no change; drop
        // whatever libusb queued for them.
        timeval zero{0, 0};
        libusb_handle_events_timeout_completed(mp_usb, &zero, nullptr);
        mb_usbChanged = false;
    }
}

void DeviceChangeMonitor::watchSocketFolder()
{
    // The socket comes and goes as a name in its folder: creation, removal,
    // renaming over it and a change of its attributes are what to look for.
    // A folder that cannot be watched leaves the changes to polling.
    const wxString folder = wxFileName(m_socketPath).GetPath();
    if (folder.empty())
        return;
    mi_folderNotices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mi_folderNotices < 0)
        return;
    const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                          IN_MOVE_SELF;
    if (::inotify_add_watch(mi_folderNotices, folder.fn_str(), mask) < 0) {
        ::close(mi_folderNotices);
        mi_folderNotices = -1;
    }
}

void DeviceChangeMonitor::drainFolderNotices()
{
    if (mi_folderNotices < 0)
        return;
    // What changed is read from the path itself; the notices only woke us.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(mi_folderNotices, buffer, sizeof buffer);
        if (got > 0)
            continue;
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
}

std::vector<int> DeviceChangeMonitor::noticeDescriptors() const
{
    std::vector<int> fds;
    if (mi_folderNotices >= 0)
        fds.push_back(mi_folderNotices);
    if (mb_hotplug) {
        // libusb signals its own event descriptor when a hotplug notice is queued.
        if (const libusb_pollfd** usbFds = libusb_get_pollfds(mp_usb)) {
            for (const libusb_pollfd** p = usbFds; *p; ++p)
                if ((*p)->events & POLLIN)
                    fds.push_back((*p)->fd);
            libusb_free_pollfds(usbFds);
        }
    }
    return fds;
}

DeviceChangeMonitor::PathState DeviceChangeMonitor::statPath(const wxString& path)
{
    PathState state;
    struct stat st{};
    if (!path.empty() && ::stat(path.fn_str(), &st) == 0) {
        state.exists = true;
        state.device = st.st_dev;
        state.inode = st.st_ino;
        state.changedSec = long(st.st_ctim.tv_sec);
        state.changedNsec = long(st.st_ctim.tv_nsec);
    }
    return state;
}

bool DeviceChangeMonitor::poll()
{
    bool changed = false;
    drainFolderNotices();
    if (!m_socketPath.empty()) {
        PathState now = statPath(m_socketPath);
        if (now != m_pathState) {
            m_pathState = now;
            changed = true;
        }
    }
    if (mb_hotplug) {
        timeval zero{0, 0};
        libusb_handle_events_timeout_completed(mp_usb, &zero, nullptr);
        if (mb_usbChanged) {
            mb_usbChanged = false;
            changed = true;
        }
    }
    return changed;
}
