#pragma once
// The terminal's side of BasicUI for corda-zor-cli: the library code asks it
// what it asks the window, and it answers from the command line.
//
// - Messages go to standard error, each once, as the window would show them.
// - Progress is one line on standard error, rewritten in place, only when
//   standard error is a terminal; nothing otherwise (scripts, logs). Ctrl-C
//   during work that can be cancelled cancels it as the window's Cancel does.
// - A file chooser answers with the path the command line gave (answer());
//   without one it answers as if cancelled.
// - A question whose Yes loses something is answered Yes only with --force
//   (assumeYes()); else it is asked on the terminal, or answered No when
//   standard input is not one.

#include "BasicUI.h"

class TerminalUI : public BasicUI::Services {
public:
    TerminalUI();
    ~TerminalUI() override;
    TerminalUI(const TerminalUI&) = delete;
    TerminalUI& operator=(const TerminalUI&) = delete;

    // The path every file chooser is answered with.
    void answer(const wxString& path) { m_answer = path; }
    void assumeYes(bool yes) { m_assumeYes = yes; }
    // True when a message with the error icon was shown.
    bool errorShown() const { return m_errorShown; }
    // True when a question was answered No.
    bool declined() const { return m_declined; }
    // True once Ctrl-C was pressed during work that can be cancelled.
    static bool interrupted();

    void Yield() override;
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString& text) override;
    void HideBusyNotice() override;
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString& title, const wxString& message, int maximum,
                                                    unsigned flags) override;
    wxString ChooseFile(wxWindow* parent, const BasicUI::FileRequest& request) override;
    void ShowMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     BasicUI::MessageIcon icon) override;
    bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption) override;

private:
    BasicUI::Services* m_previous = nullptr;
    wxString m_answer;
    bool m_assumeYes = false;
    bool m_errorShown = false;
    bool m_declined = false;
    bool m_noticeShown = false;
};
