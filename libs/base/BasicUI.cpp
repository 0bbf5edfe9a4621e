/*
 * Supplies the fallback answers of the UI services and the free functions that route each request
 * to whichever Services object is installed. One file-local pointer holds the installed services,
 * and Get falls back to a file-local DefaultServices when it is null, so callers never check. The
 * defaults keep a progress value without showing it and only dispatch pending events on Yield.
 * Every other default request has no visible effect apart from the message going to the log.
 */
#include "BasicUI.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace BasicUI {

Progress::~Progress() = default;
Services::~Services() = default;

wxString Services::ChooseFile(wxWindow*, const FileRequest&)
{
    return wxString();
}

void Services::ShowMessage(wxWindow*, const wxString& text, const wxString& caption, MessageIcon)
{
    wxLogMessage("%s: %s", caption, text);
}

bool Services::AskYesNo(wxWindow*, const wxString&, const wxString&)
{
    return false;
}

void Services::BeginProgressSeries() {}

void Services::EndProgressSeries() {}

namespace {

class NullProgress final : public Progress {
public:
    explicit NullProgress(int maximum) : m_range(maximum) {}
    // Always true: a silent progress never reports a cancel, so work driven through it runs to its
    // end.
    bool Update(int value, const wxString&) override
    {
        m_value = value;
        return true;
    }
    int GetValue() const override { return m_value; }
    int GetRange() const override { return m_range; }

private:
    int m_value = 0;
    int m_range;
};

} // namespace

std::unique_ptr<Progress> MakeSilentProgress(int maximum)
{
    return std::make_unique<NullProgress>(maximum);
}

// With 13 lines, the first ten each follow a newline and four spaces, and a last line reads "and 3
// more"; an empty array gives an empty string.
wxString MessageLines(const wxArrayString& lines)
{
    const size_t shown = 10;
    wxString text;
    for (size_t i = 0; i < lines.size() && i < shown; ++i)
        text += "\n    " + lines[i];
    if (lines.size() > shown) {
        const int more = int(lines.size() - shown);
        text += "\n    " + wxString::Format(wxPLURAL("and %d more", "and %d more", more), more);
    }
    return text;
}

namespace {

class DefaultServices final : public Services {
public:
    void Yield() override
    {
        // wxTheApp is null in a program that made no application object, and then Yield does
        // nothing.
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<Progress> MakeProgress(const wxString&, const wxString&, int maximum,
                                           unsigned) override
    {
        return std::make_unique<NullProgress>(maximum);
    }
};

DefaultServices g_default;
Services* g_installed = nullptr;

} // namespace

// Returning the previous services lets a caller, such as a test, put them back when it is done.
Services* Install(Services* services)
{
    Services* previous = g_installed;
    g_installed = services;
    return previous;
}

Services& Get()
{
    // Each call reads the pointer anew, so helpers such as BusyCursor use whatever services are
    // installed at the moment they run.
    return g_installed ? *g_installed : static_cast<Services&>(g_default);
}

void Yield()
{
    Get().Yield();
}

std::unique_ptr<Progress> MakeProgress(const wxString& title, const wxString& message, int maximum,
                                       unsigned flags)
{
    return Get().MakeProgress(title, message, maximum, flags);
}

wxString ChooseFile(wxWindow* parent, const FileRequest& request)
{
    return Get().ChooseFile(parent, request);
}

void ShowMessage(wxWindow* parent, const wxString& text, const wxString& caption, MessageIcon icon)
{
    Get().ShowMessage(parent, text, caption, icon);
}

bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption)
{
    return Get().AskYesNo(parent, text, caption);
}

} // namespace BasicUI
