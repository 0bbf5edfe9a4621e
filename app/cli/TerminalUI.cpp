/*
 * Connects the library's BasicUI requests to the terminal. The constructor installs this object as
 * the active service, and the destructor puts back whichever service was active before it.
 * Messages and questions go to standard error, and answers are read from standard input. Each
 * progress display is a `TerminalProgress` line that is redrawn in place. A cancellable progress
 * holds an `InterruptCatcher`, which routes SIGINT into `g_interrupted`; that flag is what makes
 * `Update` report a cancel.
 */
#include "TerminalUI.h"

#include "Cli.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <wx/app.h>
#include <wx/translation.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
// Nested cancellable progresses share one handler through this count. The handler is installed
// when the count leaves 0 and uninstalled when it returns to 0.
int g_cancellable = 0; // progress displays open that can be cancelled

void onInterrupt(int)
{
    // The flag is only ever set, never cleared, so after one Ctrl-C every later cancellable
    // `Update` reports a cancel.
    g_interrupted = 1;
}

// While a cancellable progress is open, Ctrl-C cancels the work at its next
// step instead of ending the process (which could leave half a change).
class InterruptCatcher {
public:
    InterruptCatcher()
    {
        // The post-increment tests the old count, so only the first of several nested catchers
        // installs the handler and saves the prior action in its `m_previous`.
        if (g_cancellable++ == 0) {
            struct sigaction action = {};
            action.sa_handler = onInterrupt;
            sigemptyset(&action.sa_mask);
            sigaction(SIGINT, &action, &m_previous);
        }
    }
    ~InterruptCatcher()
    {
        if (--g_cancellable == 0)
            sigaction(SIGINT, &m_previous, nullptr);
    }

private:
    struct sigaction m_previous = {};
};

// One line on standard error, rewritten in place: "Title: message  42%".
class TerminalProgress : public BasicUI::Progress {
public:
    // A `maximum` of 0 or below becomes a range of 1, so the percentage division in `draw` never
    // divides by zero.
    TerminalProgress(const wxString& title, const wxString& message, int maximum, bool show, bool cancellable)
        : m_title(title), m_message(message), m_range(maximum > 0 ? maximum : 1), m_show(show)
    {
        if (cancellable)
            m_catcher = std::make_unique<InterruptCatcher>();
        draw();
    }
    ~TerminalProgress() override
    {
        // Clears the progress line, if one was drawn, so later output starts on a clean line.
        if (m_show && m_drawn)
            fputs("\r\033[K", stderr);
    }

    bool Update(int value, const wxString& message) override
    {
        m_value = value;
        if (!message.empty())
            m_message = message;
        draw();
        // Returning false asks the caller to stop. A progress opened without cancellation ignores
        // the flag and always returns true.
        return !(m_catcher && g_interrupted);
    }
    int GetValue() const override { return m_value; }
    int GetRange() const override { return m_range; }

private:
    void draw()
    {
        if (!m_show)
            return;
        // The value is clamped to 0..range, and the product is taken in 64 bits so it cannot
        // overflow. For example, 150 of 200 gives 75, 250 of 200 gives 100 and -5 gives 0.
        const int percent = int((100LL * std::max(0, std::min(m_value, m_range))) / m_range);
        // Redraws only when the percentage or the message changed, so many small `Update` calls do
        // not flood standard error.
        if (m_drawn && percent == m_percent && m_message == m_drawnMessage)
            return;
        m_percent = percent;
        m_drawnMessage = m_message;
        m_drawn = true;
        const wxString line = wxString::Format("%s: %s  %d%%", m_title, m_message, percent);
        // `\r` returns to the start of the line and `ESC[K` erases the old text before the new
        // line is written.
        fprintf(stderr, "\r\033[K%s", static_cast<const char*>(line.utf8_str()));
        fflush(stderr);
    }

    wxString m_title;
    wxString m_message;
    wxString m_drawnMessage;
    int m_range;
    int m_value = 0;
    int m_percent = -1;
    bool m_show;
    bool m_drawn = false;
    std::unique_ptr<InterruptCatcher> m_catcher;
};

} // namespace

TerminalUI::TerminalUI()
{
    m_previous = BasicUI::Install(this);
}

TerminalUI::~TerminalUI()
{
    BasicUI::Install(m_previous);
}

bool TerminalUI::interrupted()
{
    return g_interrupted != 0;
}

void TerminalUI::Yield()
{
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

void TerminalUI::ShowBusyNotice(const wxString& text)
{
    // The notice is printed at most once until `HideBusyNotice` clears `m_noticeShown`, and only
    // when standard error is a terminal.
    if (!Cli::ErrIsTerminal() || m_noticeShown)
        return;
    fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    m_noticeShown = true;
}

void TerminalUI::HideBusyNotice()
{
    m_noticeShown = false;
}

std::unique_ptr<BasicUI::Progress> TerminalUI::MakeProgress(const wxString& title, const wxString& message,
                                                            int maximum, unsigned flags)
{
    return std::make_unique<TerminalProgress>(title, message, maximum, Cli::ErrIsTerminal(),
                                              (flags & BasicUI::ProgressCanAbort) != 0);
}

wxString TerminalUI::ChooseFile(wxWindow*, const BasicUI::FileRequest&)
{
    // Gives the path set through `answer()`, or an empty string when none was given.
    return m_answer;
}

void TerminalUI::ShowMessage(wxWindow*, const wxString& text, const wxString&, BasicUI::MessageIcon icon)
{
    if (icon == BasicUI::MessageIcon::Error)
        m_errorShown = true;
    Cli::Err(text);
}

bool TerminalUI::AskYesNo(wxWindow*, const wxString& text, const wxString&)
{
    // With `assumeYes`, the question is not even printed.
    if (m_assumeYes)
        return true;
    Cli::Err(text);
    if (!Cli::InIsTerminal()) {
        // TRANSLATORS: said by the command-line tool when it cannot ask a question on a terminal
        Cli::Err(_("Answered No: no terminal to ask on. Give --force to answer Yes."));
        m_declined = true;
        return false;
    }
    // TRANSLATORS: the command-line tool's prompt after a question; the answer letters stay y and n
    fprintf(stderr, "%s ", static_cast<const char*>(_("[y/N]").utf8_str()));
    fflush(stderr);
    std::string answer;
    std::getline(std::cin, answer);
    // Only "y", "Y" or "yes" count as Yes. An empty line, end of input, "Yes" or anything else
    // answers No.
    const bool yes = answer == "y" || answer == "Y" || answer == "yes";
    m_declined = !yes;
    return yes;
}
