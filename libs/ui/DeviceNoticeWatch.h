#pragma once
// Device-change notices heard as soon as they come: the monitor's notice
// descriptors watched in the GUI's event loop, so that a PAD plugged in is
// looked at at once rather than at the next tick of the main window's
// device timer (which stays, for notices no descriptor announces and for
// notices kept while the link was busy).

#include <functional>
#include <memory>
#include <vector>

#include <wx/evtloopsrc.h>

class DeviceNoticeWatch final : public wxEventLoopSourceHandler {
public:
    // Calls onReadable whenever one of fds can be read, from the event loop;
    // onReadable must read it empty (DeviceChangeMonitor::poll does).
    DeviceNoticeWatch(const std::vector<int>& fds, std::function<void()> onReadable);
    ~DeviceNoticeWatch() override;
    DeviceNoticeWatch(const DeviceNoticeWatch&) = delete;
    DeviceNoticeWatch& operator=(const DeviceNoticeWatch&) = delete;

    // How many descriptors are watched.
    size_t size() const { return m_sources.size(); }

    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::vector<std::unique_ptr<wxEventLoopSource>> m_sources;
    std::function<void()> m_onReadable;
};
