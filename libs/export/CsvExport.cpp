/*
 * Writes an export record as a CSV event table and, when findings exist, a second CSV beside it,
 * both added to one ExportFiles set and written by a single commit call. Field quotes as RFC 4180
 * does; comment lines carry notes above the findings header.
 */
#include "CsvExport.h"

#include "ExportFiles.h"
#include "ExportRecord.h"
#include "ExportWriting.h"
#include "FindingsText.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>

namespace CsvExport {

// Quotes only when needed and doubles embedded quotes, so a"b,c becomes "a""b,c".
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

namespace {

// A comment line: one line, no double quotes, so that no reader takes it for
// the start of a quoted field.
std::string comment(const wxString& text)
{
    std::string line(text.utf8_str());
    for (char& c : line) {
        // Bytes below 0x20, CR and LF included, and DEL become spaces; a double quote becomes a
        // single one.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
        else if (c == '"')
            c = '\'';
    }
    return "# " + line + "\r\n";
}

} // namespace

std::string FindingsTable(const SignalFindings& findings)
{
    std::string text = comment(FindingsText::Notice());
    // A missing result gets its reason, an empty one gets a note; the header row follows either
    // way.
    if (!findings.hasCompressions())
        text += comment(FindingsText::CompressionsMissing(findings.compressionReason));
    else if (findings.compressions.empty())
        text += comment(FindingsText::NoCompressions());
    if (!findings.hasBeats())
        text += comment(FindingsText::BeatsMissing(findings.beatReason));
    else if (findings.beats.empty())
        text += comment(FindingsText::NoBeats());
    text += "time_s,sample,kind\r\n";
    std::vector<std::pair<int, const char*>> rows;
    if (findings.hasCompressions())
        for (int sample : findings.compressions)
            rows.emplace_back(sample, "compression");
    if (findings.hasBeats())
        for (int sample : findings.beats)
            rows.emplace_back(sample, "beat");
    // Stable, so at an equal sample a compression stays ahead of a beat, having been added first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [sample, kind] : rows) {
        text += ExportRecord::SecondsAscii(sample);
        text += ',';
        text += std::to_string(sample);
        text += ',';
        text += kind;
        text += "\r\n";
    }
    return text;
}

wxString FindingsName(const wxString& name)
{
    const wxFileName file(name);
    // "run.csv" gives run, then FINDINGS_SUFFIX, then .csv; a name without an extension also ends
    // in .csv.
    return file.GetName() + FINDINGS_SUFFIX + (file.HasExt() ? "." + file.GetExt() : wxString(".csv"));
}

ExportResult Write(const ExportRecord& record, const wxString& path)
{
    const std::string text = Text(record);
    const wxFileName target(path);
    const wxString name = target.GetFullName();
    ExportFiles files(target.GetPath());
    std::vector<wxString> names;
    // The findings first: the file chosen completes the set.
    if (record.findings) {
        const std::string findings = FindingsTable(*record.findings);
        names.push_back(FindingsName(name));
        if (!files.add(names.back(), findings.data(), findings.size()))
            return ExportWriting::FilesFailed(files);
    }
    // The main file goes first in the reported names although it is added after the findings.
    names.insert(names.begin(), name);
    // commit runs only after every add succeeded; a failed add returns before it.
    if (!files.add(name, text.data(), text.size()) || !files.commit())
        return ExportWriting::FilesFailed(files);
    return ExportWriting::Written(files, names);
}

} // namespace CsvExport
