#pragma once
// The run's diagnostic log, "logFile.txt": one line per log call, the local
// time, ": ", then "Error: " or "Warning: " for those two levels (information
// and message levels have no prefix), then the message. The prefixes stay in
// English whatever the interface language; the file is never shown to the user.

#include <cstdio>
#include <wx/log.h>

class LogTarget : public wxLog {
public:
    // stream may be null: the output is then dropped. The target closes it.
    explicit LogTarget(FILE* stream) : m_stream(stream) {}
    ~LogTarget() override;
    LogTarget(const LogTarget&) = delete;
    LogTarget& operator=(const LogTarget&) = delete;

    // The line written for one call, without the line end.
    static wxString FormatLine(wxLogLevel level, const wxString& message, time_t when);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    FILE* m_stream;
};
