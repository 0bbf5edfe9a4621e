// corda-zor-cli records verify: the repository checked against the record
// cache, changing nothing (the cache is read for looking only, no journal is
// recovered). Each problem is one line on standard output, or one JSON object:
//   - a listed record whose name cannot be a file name, or is listed twice;
//   - a listed record without its header (R.header, or R.hea), signal file
//     (R.dat) or event file (R.evt);
//   - a header that does not parse; a signal file shorter or longer than the
//     header's sample count, or whose samples do not sum to the header's
//     checksums; an event file that is not whole 10-byte records;
//   - a file in "Repository" that belongs to no listed record (an orphan),
//     or a temporary left by an interrupted write;
//   - an interrupted change waiting in "cache.journal".
// Exit status 0 when there is no problem, 1 otherwise.

#include "RecordsCommand.h"

#include "IncidentCacheReader.h"
#include "Json.h"
#include "RecordBounds.h"
#include "RecordJournal.h"
#include "SectorEvent.h"
#include "UserFiles.h"
#include "WFDBHeader.h"
#include "WFDBWrapper.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/translation.h>

namespace RecordsCommand {

namespace {

struct Problem {
    wxString record; // the record name, empty for a file of no record
    wxString file;   // the file concerned, as named in the repository; may be empty
    wxString what;   // for the user, translated
};

class Checker {
public:
    explicit Checker(const IncidentCacheReader& cache) : m_cache(cache) {}

    std::vector<Problem> run()
    {
        if (RecordJournal::exists(wxString()))
            add({}, "cache.journal",
                _("an interrupted change waits to be finished; the window or the next change finishes it"));
        std::set<wxString> listed;
        for (const CacheDBLineEntry& line : m_cache.getDBLines()) {
            if (!listed.insert(line.getName()).second) {
                add(line.getName(), {}, _("the record is listed more than once"));
                continue;
            }
            checkRecord(line.getName());
        }
        checkOrphans(listed);
        return std::move(m_problems);
    }

private:
    void add(const wxString& record, const wxString& file, const wxString& what)
    {
        m_problems.push_back({record, file, what});
    }

    void checkRecord(const wxString& name)
    {
        if (!WFDBWrapper::isPlainRecordName(name)) {
            add(name, {}, _("the record name cannot be a file name"));
            return;
        }
        const wxString base = wxFileName(WFDBWrapper::REPOSITORY, name).GetFullPath();
        wxString headerPath = base + WFDBWrapper::HEADER_EXT;
        if (!wxFileName::Exists(headerPath, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            headerPath = base + ".hea";
        const bool hasDat = wxFileName::FileExists(base + WFDBWrapper::SIG_EXT);
        if (!wxFileName::FileExists(headerPath))
            add(name, name + WFDBWrapper::HEADER_EXT, _("the header file is missing"));
        if (!hasDat)
            add(name, name + WFDBWrapper::SIG_EXT, _("the signal file is missing"));
        checkEvents(name, base + ".evt");
        if (!wxFileName::FileExists(headerPath) || !hasDat)
            return;
        checkSignals(name, headerPath, base + WFDBWrapper::SIG_EXT);
    }

    void checkEvents(const wxString& name, const wxString& path)
    {
        const wxString file = name + ".evt";
        if (!wxFileName::FileExists(path)) {
            add(name, file, _("the event file is missing"));
            return;
        }
        std::string bytes;
        bool truncated = false;
        if (!UserFiles::ReadRegular(path, RecordBounds::EVENT_FILE, bytes, &truncated))
            add(name, file, _("the event file cannot be read"));
        else if (truncated)
            add(name, file, _("the event file is larger than a record's can be"));
        else if (bytes.size() % SectorEvent::RECORD_SIZE != 0)
            add(name, file, _("the event file does not hold whole event records"));
    }

    void checkSignals(const wxString& name, const wxString& headerPath, const wxString& datPath)
    {
        const wxString headerFile = wxFileName(headerPath).GetFullName();
        const wxString datFile = name + WFDBWrapper::SIG_EXT;
        std::string bytes;
        WFDBHeader header;
        if (!UserFiles::ReadRegular(headerPath, WFDBHeader::MAX_SIZE, bytes) ||
            header.parse(bytes.data(), bytes.size(), name) != 0 || header.signals.empty()) {
            add(name, headerFile, _("the header cannot be read"));
            return;
        }
        const wxULongLong size = wxFileName::GetSize(datPath);
        const unsigned long long expected =
            static_cast<unsigned long long>(header.nsamp) * static_cast<unsigned long long>(header.signals.size());
        if (size == wxInvalidSize) {
            add(name, datFile, _("the signal file cannot be read"));
            return;
        }
        if (header.nsamp > 0 && size.GetValue() != expected) {
            add(name, datFile,
                wxString::Format(_("the signal file holds %llu bytes; its header gives %llu"),
                                 static_cast<unsigned long long>(size.GetValue()), expected));
            return;
        }
        WFDBWrapper reader;
        const int opened = reader.openFile(name);
        if (opened < 0) {
            add(name, datFile, _("the signal file cannot be read"));
            return;
        }
        int result;
        while ((result = reader.readVec()) > 0) {
        }
        if (result == WFDBWrapper::CHECKSUM_ERROR)
            add(name, datFile, _("the samples do not agree with the header's checksum"));
        else if (result != WFDBWrapper::END_OF_DATA)
            add(name, datFile, _("the signal file cannot be read"));
    }

    // Every file of the repository belongs to a listed record (R.header,
    // R.hea, R.dat, R.evt, R.au).
    void checkOrphans(const std::set<wxString>& listed)
    {
        wxDir dir(WFDBWrapper::REPOSITORY);
        if (!wxDir::Exists(WFDBWrapper::REPOSITORY) || !dir.IsOpened())
            return;
        static const char* const kinds[] = {"header", "hea", "dat", "evt", "au"};
        wxString file;
        std::vector<wxString> files;
        for (bool more = dir.GetFirst(&file, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&file))
            files.push_back(file);
        std::sort(files.begin(), files.end());
        for (const wxString& name : files) {
            if (name.StartsWith(".")) {
                add({}, name, _("a temporary file left by an interrupted write"));
                continue;
            }
            const wxString ext = name.AfterLast('.');
            const wxString record = name.BeforeLast('.');
            bool known = false;
            for (const char* kind : kinds)
                known = known || ext == kind;
            if (!known || record.empty() || listed.count(record) == 0)
                add({}, name, _("the file belongs to no saved record"));
        }
    }

    const IncidentCacheReader& m_cache;
    std::vector<Problem> m_problems;
};

} // namespace

int Verify(const Cli::Args& args)
{
    Cli::Options options("records verify",
                         _("Checks the saved records' files against the record list and reports each problem; "
                           "changes nothing."));
    options.parser().AddSwitch("j", "json", _("write JSON"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    IncidentCacheReader cache(wxString(), IncidentCacheReader::LookOnly{});
    if (cache.isReadOnly())
        return Cli::Fail(cache.readOnlyMessage());
    const std::vector<Problem> problems = Checker(cache).run();
    if (options.parser().Found("json")) {
        JsonWriter json;
        json.beginArray();
        for (const Problem& problem : problems) {
            json.beginObject().key("record");
            if (problem.record.empty())
                json.null();
            else
                json.value(problem.record);
            json.key("file").value(problem.file).key("problem").value(problem.what).endObject();
        }
        json.endArray();
        Cli::Out(wxString::FromUTF8(json.text().c_str()) + "\n");
    } else {
        for (const Problem& problem : problems)
            Cli::Out((problem.file.empty() ? problem.record : problem.file) + ": " + problem.what + "\n");
    }
    const int records = int(cache.getDBLines().size());
    Cli::Err(wxString::Format(wxPLURAL("%d record checked.", "%d records checked.", records), records) + " " +
             (problems.empty() ? _("No problem found.")
                               : wxString::Format(wxPLURAL("%d problem found.", "%d problems found.", int(problems.size())),
                                                  int(problems.size()))));
    return problems.empty() ? Cli::EXIT_OK : Cli::EXIT_FAILED;
}

} // namespace RecordsCommand
