#pragma once
// What the wxBase-only libraries may ask of the user interface.
//
// Device operations, extractors and the repository run on the GUI thread and
// must keep the windows alive while they wait, show progress or a busy cursor.
// They do not know about windows: they ask the services installed here. The
// GUI installs an implementation at start-up; tests install one that records
// what was asked. Without an installation every request is a no-op, except
// Yield, which dispatches pending wxBase events; a file chooser then answers
// as if cancelled, a question with No, and a message goes to the log.
//
// Windows are passed through as parents only: a lower layer gets the parent
// from its caller and hands it on, never looking inside.

#include <memory>
#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

namespace BasicUI {

// Flags for MakeProgress, matching the progress dialog styles the workflows use.
enum ProgressFlags : unsigned {
    ProgressAppModal = 1u << 0,     // block every other window until it is gone
    ProgressAutoHide = 1u << 1,     // disappear when the maximum is reached
    ProgressCanAbort = 1u << 2,     // offer a Cancel button
    ProgressRemainingTime = 1u << 3 // show the estimated remaining time
};

// A progress display owned by whoever started the long operation.
class Progress {
public:
    virtual ~Progress();
    // Moves the bar to value; an empty message keeps the one on show.
    // Returns false when the user asked to cancel.
    virtual bool Update(int value, const wxString& message = wxString()) = 0;
    virtual int GetValue() const = 0;
    virtual int GetRange() const = 0;
};

// The icon of a message box.
enum class MessageIcon { Information, Warning, Error };

// What a file chooser asks for.
struct FileRequest {
    wxString title;
    wxString wildcard;    // "ZOR files (*.zor)|*.zor"
    wxString defaultName; // the file name suggested when saving
    bool save = false;    // choose where to save, else an existing file to open
    bool folder = false;  // choose an existing folder (wildcard, defaultName and save unused)
    wxString windowName = "filedlg";
};

class Services {
public:
    virtual ~Services();
    // Lets the GUI process pending events once (timers, repaints, input).
    virtual void Yield() = 0;
    virtual void BeginBusyCursor() = 0;
    virtual void EndBusyCursor() = 0;
    // A small modeless notice for a wait the user should know about.
    virtual void ShowBusyNotice(const wxString& text) = 0;
    virtual void HideBusyNotice() = 0;
    virtual std::unique_ptr<Progress> MakeProgress(const wxString& title, const wxString& message,
                                                   int maximum, unsigned flags) = 0;
    // Between these, progress displays with the same flags that follow each
    // other may share one window (see ProgressSeries). The defaults do nothing.
    virtual void BeginProgressSeries();
    virtual void EndProgressSeries();
    // The full path the user chose; empty when cancelled. The default answers empty.
    virtual wxString ChooseFile(wxWindow* parent, const FileRequest& request);
    // A modal message box with OK. The default writes the text to the log.
    virtual void ShowMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                             MessageIcon icon);
    // A modal question with Yes and No whose Yes loses something (a file
    // replaced): the warning icon, No the default. True for Yes; the default
    // implementation answers No.
    virtual bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption);
};

// Installs services (not owned; nullptr restores the no-op default) and returns the previous ones.
Services* Install(Services* services);
Services& Get();

// Shorthands for Get().X().
void Yield();
// A progress that shows nothing and keeps its value: for services without a
// screen (tests, tools, benchmarks) and the default services.
std::unique_ptr<Progress> MakeSilentProgress(int maximum);
// Lines for a message: each on its own indented line after a line break; past
// ten, the rest are counted ("and 3 more").
wxString MessageLines(const wxArrayString& lines);
std::unique_ptr<Progress> MakeProgress(const wxString& title, const wxString& message, int maximum,
                                       unsigned flags);
wxString ChooseFile(wxWindow* parent, const FileRequest& request);
void ShowMessage(wxWindow* parent, const wxString& text, const wxString& caption, MessageIcon icon);
bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption);

// The steps of one piece of work, each with its own progress (its title,
// message and range), shown in one progress window for the lifetime of the
// object: the window stays up from one step to the next rather than closing
// and opening again, and closes when the object goes.
class ProgressSeries {
public:
    ProgressSeries() { Get().BeginProgressSeries(); }
    ~ProgressSeries() { Get().EndProgressSeries(); }
    ProgressSeries(const ProgressSeries&) = delete;
    ProgressSeries& operator=(const ProgressSeries&) = delete;
};

// Shows the busy cursor for the lifetime of the object.
class BusyCursor {
public:
    BusyCursor() { Get().BeginBusyCursor(); }
    ~BusyCursor() { Get().EndBusyCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace BasicUI
