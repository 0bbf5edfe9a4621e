/*
 * Runs the start-up update check as a small state machine driven by a timer on the GUI thread.
 * Start hands the update page to UpdateCheck and moves from Idle to Checking. Each OnTimer tick
 * then polls the fetch until it ends, and either finishes or moves to Waiting. It keeps polling
 * until CanAsk finds the main window free, and then Ask puts the question on screen. End stops the
 * timer and sets Done from any state. The frame is held by a weak reference, so a window that has
 * closed shows up as null on the next tick.
 */
#include "UpdateOffer.h"

#include "InstallationSettings.h"
#include "STDCordaDialog.h"
#include "Update.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

std::unique_ptr<UpdateOffer> UpdateOffer::StartFor(wxCordaMainFrm* frame, const wxString& ownVersion)
{
    // No offer when the stored update setting is off.
    if (!STDCordaDialog::GetRegUpdateValue())
        return nullptr;
    const InstallationSettings settings;
    // Without a download page there is nothing to offer.
    if (settings.GetUpdatePage().empty() || settings.GetDownloadPage().empty())
        return nullptr;
    auto offer = std::make_unique<UpdateOffer>(frame, settings.GetUpdatePage(), settings.GetDownloadPage(),
                                               ownVersion);
    // A check that cannot start has already logged its reason and set Done, so the offer is simply
    // dropped.
    if (!offer->Start())
        return nullptr;
    return offer;
}

UpdateOffer::UpdateOffer(wxCordaMainFrm* frame, const wxString& updatePage, const wxString& downloadPage,
                         const wxString& ownVersion, const wxString& caFile)
    : m_frame(frame), m_updatePage(updatePage), m_downloadPage(downloadPage), m_ownVersion(ownVersion),
      m_caFile(caFile), m_timer(this),
      m_browser([](const wxString& page) { return wxLaunchDefaultBrowser(page); })
{
    // The timer was given this object as owner, so its ticks arrive here as wxEVT_TIMER events.
    Bind(wxEVT_TIMER, &UpdateOffer::OnTimer, this);
}

UpdateOffer::~UpdateOffer()
{
    // Stopping here means no further tick is delivered to a handler that is being destroyed.
    m_timer.Stop();
}

bool UpdateOffer::Start()
{
    // Start works only once: a second call, even after Done, returns false and leaves the check
    // alone.
    if (m_state != State::Idle)
        return false;
    if (!m_check.Start(m_updatePage, m_caFile)) {
        wxLogMessage("Update check: the address %s cannot be used", m_updatePage);
        End();
        return false;
    }
    m_state = State::Checking;
    m_timer.Start(POLL_MS);
    return true;
}

void UpdateOffer::OnTimer(wxTimerEvent&)
{
    if (!m_frame) {
        // The window went first: nobody is left to ask.
        m_check.Cancel();
        End();
        return;
    }
    if (m_state == State::Checking) {
        // While the fetch is still running the state stays Checking, and the next tick polls
        // again.
        if (!m_check.Poll(0))
            return;
        // A failed fetch counts the same as an answer without a newer version: both end here with
        // at most a log line.
        m_foundNewer = m_check.Succeeded() && Update::NamesNewerVersion(m_check.Page(), m_ownVersion);
        if (!m_check.Succeeded())
            wxLogMessage("Update check: no answer from %s", m_updatePage);
        if (!m_foundNewer) {
            End();
            return;
        }
        wxLogMessage("Update check: a newer version is published at %s", m_updatePage);
        m_state = State::Waiting;
    }
    // The Checking branch falls through, so a newer version found while the window is free is
    // asked about on the same tick.
    if (m_state == State::Waiting && CanAsk())
        Ask();
}

bool UpdateOffer::CanAsk() const
{
    if (!m_frame || !m_frame->IsShown())
        return false;
    // Modal dialogs, and a download or test that lets events through while
    // it waits on the link.
    if (m_frame->isLinkInUse())
        return false;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* progress = wxDynamicCast(window, wxGenericProgressDialog);
        if (progress && progress->IsShown())
            return false;
    }
    return true;
}

void UpdateOffer::Ask()
{
    // The timer stops before ShowModal, whose event loop would otherwise deliver ticks and
    // re-enter OnTimer while the question is up.
    m_timer.Stop();
    m_state = State::Asking;
    const wxString message = _("A more recent version of CordaZOR is now available.") + "\n" +
                             _("Do you want to be directed to the Brenlow Technologies Ltd Software download page?");
    int answer;
    {
        // The dialog is scoped so that it is destroyed before the main window may be closed below.
        STDCordaDialog offer(m_frame, true, false, message, STDCordaDialog::ID_STDCORDADIALOG, _("Info"),
                             wxDefaultPosition, wxSize(550, 420),
                             wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxRESIZE_BORDER);
        answer = offer.ShowModal();
    }
    End();
    // The frame is checked again because it may have gone while the dialog was modal; the weak
    // reference is then null.
    if (answer != wxID_OK || !m_frame)
        return;
    // A browser that cannot be started is not reported; the program ends all the same.
    m_browser(m_downloadPage);
    // Forced close: the main window cannot veto it, and closing it ends the program.
    m_frame->Close(true);
}

void UpdateOffer::End()
{
    m_timer.Stop();
    m_state = State::Done;
}
