// corda-zor-cli records: the saved records of the working folder, as the
// window's "Manage Saved Events" page handles them. Export, archive and import
// run the window's own code (ExportBatch, IncidentImporterExporter), so they
// keep its safety rules and say what it says; the file chooser is answered
// with the path given on the command line (TerminalUI).

#include "Commands.h"
#include "RecordsCommand.h"

#include "BasicUI.h"
#include "ExportBatch.h"
#include "IncidentCacheReader.h"
#include "IncidentImporterExporter.h"
#include "TerminalUI.h"
#include "VeyEventConfig.h"
#include "WorkFolderLock.h"


#include <wx/filename.h>
#include <wx/translation.h>

namespace RecordsCommand {

namespace {

TerminalUI& terminal()
{
    return static_cast<TerminalUI&>(BasicUI::Get());
}

// The cache's line of a record given by its name (PAD12345678120315093005)
// or its record type (Subject0003); null when none.
const CacheDBLineEntry* findRecord(const IncidentCacheReader& cache, const wxString& which)
{
    const int index = cache.indexOf(which);
    if (index >= 0)
        return &cache.getDBLines()[size_t(index)];
    for (const CacheDBLineEntry& line : cache.getDBLines())
        if (line.getRecType() == which)
            return &line;
    return nullptr;
}

// The lines of the records named in the parser's parameters; false (with a
// message) when one of them is not a saved record.
bool chosenRecords(const IncidentCacheReader& cache, const wxCmdLineParser& parser,
                   std::vector<CacheDBLineEntry>& lines)
{
    bool ok = true;
    for (size_t i = 0; i < parser.GetParamCount(); ++i) {
        const wxString which = parser.GetParam(i);
        const CacheDBLineEntry* line = findRecord(cache, which);
        if (!line) {
            // TRANSLATORS: %s is what the user named on the command line: a record type or record name
            Cli::Err(wxString::Format(_("There is no saved record %s."), which));
            ok = false;
        } else {
            lines.push_back(*line);
        }
    }
    return ok;
}

// A cache that cannot be read is reported and nothing is done.
bool readable(const IncidentCacheReader& cache)
{
    if (!cache.isReadOnly())
        return true;
    Cli::Err(cache.readOnlyMessage());
    return false;
}

void addRecordParam(wxCmdLineParser& parser)
{
    // TRANSLATORS: the parameter of the command-line tool's record commands
    parser.AddParam(_("RECORD"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_MULTIPLE);
}

int exportFiles(const Cli::Args& args)
{
    Cli::Options options("records export",
                         _("Exports saved records as EDF+, WFDB or CSV files, named after their record names."));
    wxCmdLineParser& parser = options.parser();
    Cli::AddExportOptions(parser);
    addRecordParam(parser);
    if (const int done = options.Parse(args); done >= 0)
        return done;
    ExportFormat format;
    wxString folder;
    if (const int done = Cli::ReadExportOptions(parser, "records export", format, folder); done >= 0)
        return done;

    auto codes = Cli::LoadCatalogue();
    if (!codes)
        return Cli::EXIT_FAILED;
    IncidentCacheReader cache(wxString(), IncidentCacheReader::LookOnly{});
    std::vector<CacheDBLineEntry> lines;
    if (!chosenRecords(cache, parser, lines))
        return Cli::EXIT_FAILED;
    std::vector<ExportBatch::Item> items;
    for (const CacheDBLineEntry& line : lines)
        items.push_back({line.getName(), line.getRecType(), {line.getID(), line.getSurname(), line.getForename(), line.getDOB()}});

    terminal().assumeYes(parser.Found("force"));
    if (!ExportBatch::MayReplace(nullptr, format, folder, items))
        return Cli::EXIT_FAILED;
    const ExportBatch::Outcome outcome = ExportBatch::Write(*codes, format, folder, items);
    for (const wxString& file : outcome.files)
        Cli::Out(file + "\n");
    Cli::Err(ExportBatch::Summary(outcome, folder));
    return outcome.failed.empty() && !outcome.cancelled ? Cli::EXIT_OK : Cli::EXIT_FAILED;
}

int archive(const Cli::Args& args)
{
    Cli::Options options("records archive", _("Packs saved records into a record archive (.zor) for another installation."));
    wxCmdLineParser& parser = options.parser();
    parser.AddOption("o", "out", _("the archive file to write"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_OPTION_MANDATORY);
    Cli::AddForce(parser);
    addRecordParam(parser);
    if (const int done = options.Parse(args); done >= 0)
        return done;
    wxString path;
    parser.Found("out", &path);
    IncidentCacheReader cache(wxString(), IncidentCacheReader::LookOnly{});
    std::vector<CacheDBLineEntry> lines;
    if (!chosenRecords(cache, parser, lines))
        return Cli::EXIT_FAILED;
    wxArrayString names;
    for (const CacheDBLineEntry& line : lines)
        names.Add(line.getName());

    terminal().answer(wxFileName(path).GetAbsolutePath());
    terminal().assumeYes(parser.Found("force"));
    IncidentImporterExporter archives(cache);
    const IncidentImporterExporter::ExportResult result = archives.exportRecords(nullptr, names);
    if (result.status != IncidentImporterExporter::ExportResult::WRITTEN)
        return Cli::EXIT_FAILED;
    Cli::Out(result.path + "\n");
    return Cli::EXIT_OK;
}

int import(const Cli::Args& args)
{
    Cli::Options options("records import",
                         _("Adds the records of a record archive (.zor, or .kvl of older versions) to the saved records."));
    wxCmdLineParser& parser = options.parser();
    // TRANSLATORS: the parameter of the command-line tool's import command
    parser.AddParam(_("ARCHIVE"), wxCMD_LINE_VAL_STRING);
    if (const int done = options.Parse(args); done >= 0)
        return done;
    const wxString path = parser.GetParam(0);
    if (!wxFileName::FileExists(path))
        return Cli::Fail(wxString::Format(_("The file %s does not exist."), path));
    const auto lock = Cli::LockWorkFolder();
    if (!lock)
        return Cli::EXIT_FAILED;
    IncidentCacheReader cache;
    if (!readable(cache))
        return Cli::EXIT_FAILED;
    terminal().answer(wxFileName(path).GetAbsolutePath());
    IncidentImporterExporter archives(cache);
    const IncidentImporterExporter::ImportResult result = archives.importRecords(nullptr);
    for (const wxString& name : result.addedNames)
        Cli::Out(name + "\n");
    const bool whole = result.status == IncidentImporterExporter::ImportResult::DONE && result.failed.empty() &&
                       result.refusedEntries.empty() && result.cacheWritten;
    return whole ? Cli::EXIT_OK : Cli::EXIT_FAILED;
}

} // namespace

wxString Help()
{
    return wxString("records list [--json]\n") + "  " + _("the saved records") + "\n" +
           "records export RECORD... --format edf|wfdb|csv --out DIR\n" + "  " +
           _("saved records as files other programs open") + "\n" + "records archive RECORD... --out FILE.zor\n" +
           "  " + _("saved records packed into a record archive") + "\n" + "records import FILE.zor|FILE.kvl\n" + "  " +
           _("the records of a record archive added") + "\n" + "records verify [--json]\n" + "  " +
           _("the record files checked against the record list; nothing is changed") + "\n";
}

int Run(const Cli::Args& args)
{
    return Cli::Dispatch("records", args, _("a command is needed: list, export, archive, import or verify."), Help(),
                         {{"list", List},
                          {"export", exportFiles},
                          {"archive", archive},
                          {"import", import},
                          {"verify", Verify}});
}

} // namespace RecordsCommand
