#pragma once
// Device-change notices without a thread of their own.
//
// For the USB link: libusb hotplug callbacks for FTDI bridges with one of the
// PAD's product ids; poll() lets libusb dispatch pending events without
// blocking. Where libusb has no hotplug support (or there is no USB at all)
// there are simply no USB notices.
// For the emulator (CORDA_PAD_LINK=unix:PATH): PATH appearing, disappearing
// or being replaced by a new socket, seen by a stat() on every poll().
//
// The owner (the main window) calls poll() from a short timer and runs its
// device-change steps when it returns true. It may also watch the notice
// descriptors in its event loop and call poll() as soon as one is readable:
// libusb's event descriptors for USB, an inotify descriptor on PATH's folder
// for the emulator. They only say when to look; poll() still decides what
// changed, so the timer stays a complete fallback.

#include <sys/types.h>
#include <vector>
#include <wx/string.h>

struct libusb_context;

class DeviceChangeMonitor {
public:
    // Watches what the link would use: the emulator socket named by
    // CORDA_PAD_LINK, or USB.
    DeviceChangeMonitor();
    // Watches the given emulator socket path only.
    explicit DeviceChangeMonitor(const wxString& socketPath);
    ~DeviceChangeMonitor();
    DeviceChangeMonitor(const DeviceChangeMonitor&) = delete;
    DeviceChangeMonitor& operator=(const DeviceChangeMonitor&) = delete;

    // True when at least one device-change notice happened since the last call.
    bool poll();

    // Descriptors that become readable when a device change may have
    // happened; poll() reads them empty. None where changes are only found
    // by polling.
    std::vector<int> noticeDescriptors() const;

    // True when USB hotplug notices are available.
    bool hasUsbNotices() const { return mb_hotplug; }

    // Called by libusb from inside poll(); not for other use.
    void noteUsbChange() { mb_usbChanged = true; }

private:
    // A socket replaced by a new one may get the old one's inode number; its
    // change time tells them apart.
    struct PathState {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        long changedSec = 0;
        long changedNsec = 0;
        bool operator!=(const PathState& o) const
        {
            return exists != o.exists || device != o.device || inode != o.inode || changedSec != o.changedSec ||
                   changedNsec != o.changedNsec;
        }
    };
    static PathState statPath(const wxString& path);
    void startUsb();
    void watchSocketFolder();
    void drainFolderNotices();

    wxString m_socketPath;
    PathState m_pathState;
    int mi_folderNotices = -1; // inotify on the socket's folder
    libusb_context* mp_usb = nullptr;
    int mi_hotplugHandle = 0;
    bool mb_hotplug = false;
    bool mb_usbChanged = false;
};
