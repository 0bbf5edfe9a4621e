#include "DeviceChangeMonitor.h"

#include "FtdiTransport.h"
#include "PadTransport.h"

#include <libusb.h>
#include <sys/stat.h>
#include <sys/time.h>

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
    if (m_socketPath.empty())
        startUsb();
    else
        m_pathState = statPath(m_socketPath);
}

DeviceChangeMonitor::DeviceChangeMonitor(const wxString& socketPath) : m_socketPath(socketPath)
{
    m_pathState = statPath(m_socketPath);
}

DeviceChangeMonitor::~DeviceChangeMonitor()
{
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
