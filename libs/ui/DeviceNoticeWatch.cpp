/*
 * Registers each descriptor with the event loop for input and forwards readiness to one callback.
 */
#include "DeviceNoticeWatch.h"

#include <wx/evtloop.h>

DeviceNoticeWatch::DeviceNoticeWatch(const std::vector<int>& fds, std::function<void()> onReadable)
    : m_onReadable(std::move(onReadable))
{
    // Descriptors the loop cannot watch are skipped, so size() may be smaller.
    for (int fd : fds)
        if (wxEventLoopSource* source = wxEventLoopBase::AddSourceForFD(fd, this, wxEVENT_SOURCE_INPUT))
            m_sources.emplace_back(source);
}

DeviceNoticeWatch::~DeviceNoticeWatch() = default;

void DeviceNoticeWatch::OnReadWaiting()
{
    if (m_onReadable)
        m_onReadable();
}
