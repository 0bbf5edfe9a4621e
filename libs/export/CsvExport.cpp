#include "CsvExport.h"

#include "AtomicFile.h"
#include "ExportRecord.h"
#include "ExportWriting.h"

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
    AtomicFile file(path);
    if (!file.IsOpened())
        return ExportWriting::CannotCreate(path);
    if (!file.Write(text.data(), text.size()) || !file.Commit())
        return ExportWriting::CannotWrite(path);
    ExportResult result;
    result.ok = true;
    result.files.Add(path);
    return result;
}

} // namespace CsvExport
