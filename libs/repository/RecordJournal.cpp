/*
 * Keeps the journal file beside the record cache and replays it after a crash. write turns each
 * entry into its step word, a TAB and the cache line, under a fixed heading, and read parses that
 * text back, skipping lines it cannot use; remove deletes the file. recover reads the journal of
 * the cache's folder and, for each named record, uses whether its header exists in the repository
 * to decide between finishing a deletion, listing a completed save or import, and removing an
 * incomplete one, changing the cache only in memory.
 */
#include "RecordJournal.h"

#include "AtomicFile.h"
#include "IncidentCacheReader.h"
#include "RecordFiles.h"
#include "UserFiles.h"
#include "WFDBWrapper.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

const char* const RecordJournal::FileName = "cache.journal";

namespace {

// read refuses a file whose first line differs from this exactly.
const char* const Heading = "corda-zor journal 1";
// A journal lists at most the records of one import; this only bounds a
// damaged file.
const size_t MaxJournalBytes = size_t(64) << 20;

wxString journalPath(const wxString& folder)
{
    // An empty folder gives the bare name, resolved against the working directory.
    return folder.empty() ? wxString(RecordJournal::FileName)
                          : wxFileName(folder, RecordJournal::FileName).GetFullPath();
}

const char* stepName(RecordJournal::Step step)
{
    switch (step) {
    case RecordJournal::Step::Save:
        return "save";
    case RecordJournal::Step::Import:
        return "import";
    case RecordJournal::Step::Delete:
        return "delete";
    }
    return "";
}

bool parseStep(const wxString& word, RecordJournal::Step& step)
{
    // The inverse of stepName; an unknown word leaves step untouched and returns false.
    for (RecordJournal::Step s : {RecordJournal::Step::Save, RecordJournal::Step::Import, RecordJournal::Step::Delete}) {
        if (word == stepName(s)) {
            step = s;
            return true;
        }
    }
    return false;
}

bool pathExists(const wxString& path)
{
    struct stat info;
    // lstat, so a link counts as existing even when it dangles.
    return ::lstat(path.fn_str(), &info) == 0;
}

} // namespace

wxString RecordJournal::repositoryOf(const wxString& cacheFolder)
{
    return cacheFolder.empty() ? WFDBWrapper::REPOSITORY : wxFileName(cacheFolder, WFDBWrapper::REPOSITORY).GetFullPath();
}

bool RecordJournal::headerExists(const wxString& repository, const wxString& record)
{
    // Either extension counts, as a header may be written by other WFDB software.
    for (const char* extension : {".header", ".hea"}) {
        if (pathExists(wxFileName(repository, record + extension).GetFullPath()))
            return true;
    }
    return false;
}

bool RecordJournal::write(const wxString& folder, const std::vector<Entry>& entries)
{
    wxString text = wxString(Heading) + "\n";
    for (const Entry& entry : entries)
        text += wxString(stepName(entry.step)) + "\t" + entry.line.getLineString();
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (AtomicFile::WriteWhole(journalPath(folder), utf8.data(), utf8.length()))
        return true;
    wxLogError("Could not write the journal %s", journalPath(folder));
    return false;
}

bool RecordJournal::exists(const wxString& folder)
{
    return pathExists(journalPath(folder));
}

std::vector<RecordJournal::Entry> RecordJournal::read(const wxString& folder)
{
    std::vector<Entry> entries;
    std::string bytes;
    bool truncated = false;
    // A journal that is simply absent gives an empty list without an error; exists tells that case
    // apart from one that is there but unreadable.
    if (!UserFiles::ReadRegular(journalPath(folder), MaxJournalBytes, bytes, &truncated)) {
        if (exists(folder))
            wxLogError("The journal %s cannot be read", journalPath(folder));
        return entries;
    }
    if (truncated)
        wxLogError("The journal %s is larger than a journal can be; its end is ignored", journalPath(folder));
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // wxTOKEN_STRTOK drops empty tokens, so blank lines and runs of line feeds are ignored.
    wxStringTokenizer lines(text, "\n", wxTOKEN_STRTOK);
    if (!lines.HasMoreTokens() || lines.GetNextToken() != Heading) {
        wxLogError("The journal %s is not one this program writes; it is ignored", journalPath(folder));
        return entries;
    }
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        wxArrayString fields = wxSplit(line, '\t', '\0');
        Step step;
        // Nine fields: the step word and the eight cache fields; the NUL escape character leaves
        // backslashes as they are.
        if (fields.size() != 9 || !parseStep(fields[0], step)) {
            wxLogError("A line of the journal %s cannot be read; it is skipped", journalPath(folder));
            continue;
        }
        for (size_t i = 1; i < fields.size(); ++i)
            IncidentCacheReader::trimQuotes(fields[i]);
        // The file's order: name, type, surname, forename, born, id, date, serial.
        entries.push_back(Entry{step, CacheDBLineEntry(fields[1], fields[2], fields[7], fields[3], fields[4],
                                                       fields[5], fields[6], fields[8])});
    }
    return entries;
}

bool RecordJournal::remove(const wxString& folder)
{
    const wxString path = journalPath(folder);
    // A journal already gone counts as removed.
    if (::unlink(path.fn_str()) != 0 && errno != ENOENT) {
        wxLogError("Could not remove the journal %s: %s", path, std::strerror(errno));
        return false;
    }
    // "." stands for the working directory, matching journalPath for an empty folder.
    AtomicFile::SyncFolder(folder.empty() ? wxString(".") : folder);
    return true;
}

void RecordJournal::recover(IncidentCacheReader& cache)
{
    const std::vector<Entry> entries = read(cache.folder());
    const wxString repository = repositoryOf(cache.folder());
    for (const Entry& entry : entries) {
        const wxString& name = entry.line.getName();
        // Skipped before any path is built from the name.
        if (!WFDBWrapper::isPlainRecordName(name)) {
            wxLogError("The journal names no record file: %s", name);
            continue;
        }
        wxArrayString notDeleted;
        // A failed deletion of the header keeps the record existing, so it is listed again only if
        // the list has already lost it.
        if (entry.step == Step::Delete) {
            // The header first: without it the record no longer exists.
            RecordFiles::removeIn(repository, name, {"header", "hea"}, notDeleted);
            RecordFiles::removeIn(repository, name, {"dat", "evt", "au"}, notDeleted);
            if (!headerExists(repository, name)) {
                if (cache.indexOf(name) >= 0)
                    cache.deleteEntry(name);
                wxLogMessage("Finished deleting record %s, which an earlier run left half done", name);
            } else if (cache.indexOf(name) < 0) {
                // Its header cannot be deleted: it still exists, so it stays listed.
                cache.restoreRecord(entry.line);
            }
            continue;
        }
        // A header means the files are complete, since it is put in place last; a record already
        // listed needs nothing.
        if (headerExists(repository, name)) {
            if (cache.indexOf(name) >= 0)
                continue;
            const wxString type = cache.restoreRecord(entry.line);
            // An empty type means restoreRecord could not list it, and the files are left in
            // place.
            if (type.empty()) {
                wxLogError("Record %s is complete in %s but could not be listed", name, repository);
                continue;
            }
            wxLogMessage("Listed record %s as %s: an earlier run saved its files and ended before listing it",
                         name, type);
            continue;
        }
        // No header: the save never finished, so its other files, including an old ".spk", and any
        // line for it are removed.
        RecordFiles::removeIn(repository, name, {"dat", "evt", "au", "spk"}, notDeleted);
        if (cache.indexOf(name) >= 0)
            cache.deleteEntry(name);
        wxLogMessage("Removed the incomplete files of record %s, left by an earlier run", name);
    }
    // Run after every entry, and also when the journal is empty or unreadable.
    AtomicFile::RemoveLeftovers(repository);
}
