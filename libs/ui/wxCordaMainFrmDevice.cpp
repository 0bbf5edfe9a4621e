// The PAD link's life in the main window: device-change notices, the PAD
// button and the device type.
#include "wxCordaMainFrm.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>

#include "DeviceChangeMonitor.h"
#include "DeviceNoticeWatch.h"
#include "FSTCanvas.h"
#include "KVLPAD.h"
#include "PADController.h"
#include "PadHistoryRecorder.h"

namespace {

// How often pending device-change notices are looked at when no descriptor
// announced them, or when they waited for the link to be free.
constexpr int kDevicePollMs = 250;

} // namespace

void wxCordaMainFrm::startDeviceWatch()
{
    mp_deviceMonitor = std::make_unique<DeviceChangeMonitor>();
    m_deviceTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &wxCordaMainFrm::OnDeviceTimer, this, m_deviceTimer.GetId());
    m_deviceTimer.Start(kDevicePollMs);
    // A notice the monitor can announce is looked at as it comes.
    mp_deviceNotices = std::make_unique<DeviceNoticeWatch>(mp_deviceMonitor->noticeDescriptors(), [this] {
        wxTimerEvent tick(m_deviceTimer);
        OnDeviceTimer(tick);
    });
}

void wxCordaMainFrm::OnDeviceTimer(wxTimerEvent&)
{
    if (mp_deviceMonitor && mp_deviceMonitor->poll())
        mb_deviceChangePending = true;
    handlePendingDeviceChange();
}

void wxCordaMainFrm::deviceNotice()
{
    mb_deviceChangePending = true;
    handlePendingDeviceChange();
}

bool wxCordaMainFrm::isLinkInUse() const
{
    // A diagnostic test uses the link between its waits as well.
    if (mb_padTestActive)
        return true;
    if (mp_padConnection && mp_padConnection->isBusy())
        return true;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal())
            return true;
    }
    return false;
}

void wxCordaMainFrm::handlePendingDeviceChange()
{
    // A modal dialog, or a device operation that lets events through while
    // it waits, may be using the link further up the stack: keep the notice
    // until they are done with it.
    if (!mb_deviceChangePending || isLinkInUse())
        return;
    mb_deviceChangePending = false;
    OnDeviceChange();
}

void wxCordaMainFrm::setPadConnection(std::unique_ptr<KVLPAD> link)
{
    mp_padConnection = std::move(link);
    if (mp_pc)
        mp_pc->SetConnection(mp_padConnection.get());
}

void wxCordaMainFrm::dropPadConnection()
{
    if (mp_pc)
        mp_pc->SetConnection(nullptr);
    mp_padConnection.reset();
}

void wxCordaMainFrm::linkIfPadPresent()
{
    if (mp_padConnection)
        return;
    auto link = std::make_unique<KVLPAD>(0);
    if (link->didInitialise()) {
        setPadConnection(std::move(link));
        padHistory().linked(*mp_padConnection);
    } else {
        wxTheApp->ProcessPendingEvents();
        link.reset();
        dropPadConnection();
    }
}

void wxCordaMainFrm::OnDeviceChange()
{
    wxLogMessage("Device change noticed");
    linkIfPadPresent();
    if (mp_padConnection && !mp_padConnection->commsGood()) {
        wxLogWarning("PAD link lost: the PAD no longer answers");
        dropPadConnection();
        switchToPane(mainPage);
        // A PAD that restarted (its port cycled) may have left and come back
        // within one notice, or while the notice waited for a dialog: there
        // will be no further notice for its return.
        linkIfPadPresent();
    }
}

void wxCordaMainFrm::OnPADClick(wxCommandEvent& event)
{
    if (!mp_padConnection) {
        showGenericCommsError();
        return;
    }
    FindDeviceType();
    switchToPane(event);
}

bool wxCordaMainFrm::FindDeviceType()
{
    mb_isAutoShock = false;
    unsigned char status[2] = {0, 0};
    if (mp_padConnection && mp_padConnection->getDeviceStatus(status) == KVLPAD::SUCCESS) {
        mi_padLabelType = status[0];
        mi_padSpeechChip = status[1];
        mb_isAutoShock = mp_padConnection->isAutoShockDevice();
        if (mb_isAutoShock)
            getTestsCanvas()->ChangeImageTo(FSTCanvas::LED_AUTO_NONE_IMG);
        else if (mi_padLabelType == 0)
            getTestsCanvas()->ChangeImageTo(FSTCanvas::LED_NONE_IMG);
        else
            getTestsCanvas()->ChangeImageTo(FSTCanvas::CPR_LED_NONE_IMG);
    } else {
        mi_padLabelType = 0;
        mi_padSpeechChip = 0;
    }
    return true;
}
