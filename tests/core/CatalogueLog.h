#pragma once
// Collects what the catalogue and event code log, with levels, while it lives.

#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>

class CatalogueLog : public wxLog {
public:
    CatalogueLog()
        : m_previous(wxLog::SetActiveTarget(this))
    {
    }
    ~CatalogueLog() override { wxLog::SetActiveTarget(m_previous); }

    // (level, message) in the order they were logged.
    std::vector<std::pair<wxLogLevel, std::string>> records;

    bool contains(wxLogLevel level, const std::string& text) const
    {
        for (const auto& r : records)
            if (r.first == level && r.second == text)
                return true;
        return false;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, msg.utf8_string());
    }

private:
    wxLog* m_previous;
};
