#pragma once
// Collects what is logged while it lives, for tests that check log lines.

#include <wx/log.h>
#include <wx/string.h>
#include <vector>

class LogCapture : public wxLog {
public:
    LogCapture() { m_previous = wxLog::SetActiveTarget(this); }
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }
    bool has(const wxString& text) const
    {
        for (const wxString& line : lines)
            if (line.Contains(text))
                return true;
        return false;
    }
    std::vector<wxString> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { lines.push_back(msg); }

private:
    wxLog* m_previous;
};
