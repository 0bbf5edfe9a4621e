#pragma once
// The start-up update check, run while the main window is on screen.
//
// The page is fetched by UpdateCheck, driven from a timer on the GUI thread
// (no thread of ours; libcurl resolves names on a thread of its own), so the
// window is shown and answers at once and the check ends within
// Update::TOTAL_TIMEOUT_MS whatever the network does. The user hears of it
// only when the page names a newer version: then the standard dialog offers
// the download page, once the main window is shown and as soon as no modal
// dialog, progress dialog or PAD operation is running (the question waits
// for them). Yes opens the download page in the browser and closes the main
// window, which ends the program; the dialog's box sets "AutoUpdate" as
// ever. A failed or timed-out check is only logged.

#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "UpdateCheck.h"
#include "wxCordaMainFrm.h"

class UpdateOffer : public wxEvtHandler {
public:
    // The timer's period while the check runs and while the question waits.
    static constexpr int POLL_MS = 50;

    enum class State {
        Idle,     // not started
        Checking, // the page is being fetched
        Waiting,  // a newer version: the question waits for the window to be free
        Asking,   // the question is on screen
        Done,     // over, whatever the outcome
    };

    // The check the user and the installation ask for, started for the main
    // window: null when "AutoUpdate" is off or the installation settings lack
    // the update information page or the download page.
    static std::unique_ptr<UpdateOffer> StartFor(wxCordaMainFrm* frame, const wxString& ownVersion);

    // caFile, when given, names the certificates trusted in place of the
    // system's (for tests).
    UpdateOffer(wxCordaMainFrm* frame, const wxString& updatePage, const wxString& downloadPage,
                const wxString& ownVersion, const wxString& caFile = wxString());
    ~UpdateOffer() override;
    UpdateOffer(const UpdateOffer&) = delete;
    UpdateOffer& operator=(const UpdateOffer&) = delete;

    // Starts the check; false when it could not start (then Done).
    bool Start();
    State GetState() const { return m_state; }
    // True when the page named a newer version.
    bool FoundNewer() const { return m_foundNewer; }

    // Opens the download page; wxLaunchDefaultBrowser unless a test replaces it.
    void SetBrowser(std::function<bool(const wxString&)> browser) { m_browser = std::move(browser); }

private:
    void OnTimer(wxTimerEvent& event);
    // True when the question may go on screen now.
    bool CanAsk() const;
    void Ask();
    void End();

    wxWeakRef<wxCordaMainFrm> m_frame;
    wxString m_updatePage;
    wxString m_downloadPage;
    wxString m_ownVersion;
    wxString m_caFile;
    UpdateCheck m_check;
    wxTimer m_timer;
    State m_state = State::Idle;
    bool m_foundNewer = false;
    std::function<bool(const wxString&)> m_browser;
};
