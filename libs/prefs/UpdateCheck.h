#pragma once
// One fetch of the update information page that never blocks its caller:
// Start() sets the transfer up and Poll() moves it on, so that the GUI thread
// can run it from a timer while the window stays responsive, and
// Update::FetchPage can run it to the end by polling with a wait.
//
// The transfer is libcurl's multi interface over one easy handle. Its bounds
// are those of Update (Update.h): http or https only, also for redirects (at
// most Update::MAX_REDIRECTS), name lookup and connection within
// Update::CONNECT_TIMEOUT_MS, the whole exchange within
// Update::TOTAL_TIMEOUT_MS from Start() (libcurl's own time-out, and this
// class's clock as well, so the bound holds whatever the resolver or the
// server does), at most Update::MAX_HEAD_BYTES of head per answer and
// Update::MAX_PAGE_BYTES of body. Only a final 200 answer counts.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <wx/string.h>

class UpdateCheck {
public:
    UpdateCheck();
    // Abandons a transfer still running; a name lookup that hangs is left to
    // its own thread rather than waited for.
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts fetching the page at address. caFile, when given, names the
    // certificates trusted in place of the system's (for tests). False when
    // the transfer cannot start; the check has then ended without a page.
    bool Start(const wxString& address, const wxString& caFile = wxString());
    // Moves the transfer on, waiting at most waitMs for the network (0: not
    // at all). True once the check has ended.
    bool Poll(int waitMs = 0);
    // Ends the check at once, without a page.
    void Cancel();

    bool IsRunning() const { return static_cast<bool>(m_transfer); }
    // After the end: true when a final 200 answer came within the bounds.
    bool Succeeded() const { return m_succeeded; }
    // The answer's body, once Succeeded().
    const std::string& Page() const { return m_page; }

private:
    struct Transfer;
    void Finish(bool succeeded);

    std::unique_ptr<Transfer> m_transfer;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_succeeded = false;
    std::string m_page;
};
