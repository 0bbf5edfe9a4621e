#include "CsvExport.h"

#include "ExportFiles.h"
#include "ExportRecord.h"
#include "ExportWriting.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace CsvExport {

std::string Field(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::string bytes(utf8.data(), utf8.length());
    if (bytes.find_first_of(",\"\r\n") == std::string::npos)
        return bytes;
    std::string quoted = "\"";
    for (char c : bytes) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string Text(const ExportRecord& record)
{
    std::string text = "time_s,sample,mnemonic,description,value\r\n";
    for (const ExportEvent& event : record.events) {
        text += Field(ExportRecord::SecondsText(event.sample)) + ',' + Field(wxString::Format("%d", event.sample)) +
                ',' + Field(event.mnemonic) + ',' + Field(event.description) + ',' + Field(event.value) + "\r\n";
    }
    return text;
}

ExportResult Write(const ExportRecord& record, const wxString& path)
{
    const std::string text = Text(record);
    const wxFileName target(path);
    const wxString name = target.GetFullName();
    ExportFiles files(target.GetPath());
    if (!files.add(name, text.data(), text.size()) || !files.commit())
        return ExportWriting::FilesFailed(files);
    return ExportWriting::Written(files, {name});
}

} // namespace CsvExport
