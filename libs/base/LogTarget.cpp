/*
 * Writes each log record to the stream as one UTF-8 line built by FormatLine, flushing after every
 * line so the file keeps all lines written even when the process dies.
 */
#include "LogTarget.h"

#include <wx/datetime.h>

LogTarget::~LogTarget()
{
    if (m_stream)
        fclose(m_stream);
}

wxString LogTarget::FormatLine(wxLogLevel level, const wxString& message, time_t when)
{
    wxString line = wxDateTime(when).Format("%X") + ": ";
    // Both FatalError and Error get the same prefix; every other level gets none.
    if (level == wxLOG_FatalError || level == wxLOG_Error)
        line += "Error: ";
    else if (level == wxLOG_Warning)
        line += "Warning: ";
    // A message that already ends its line must not leave a blank one.
    wxString text = message;
    while (text.EndsWith("\n"))
        text.RemoveLast();
    return line + text;
}

void LogTarget::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (!m_stream)
        return;
    const wxString line = FormatLine(level, msg, info.timestamp) + "\n";
    const wxScopedCharBuffer utf8 = line.utf8_str();
    fwrite(utf8.data(), 1, utf8.length(), m_stream);
    fflush(m_stream);
}
