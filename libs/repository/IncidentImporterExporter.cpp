/*
 * Packs chosen records into one archive and unpacks such archives into the repository, reporting
 * each outcome through BasicUI dialogs. Export reads each record whole through RecordFileCheck and
 * keeps a running byte total against the import bounds. It appends the details text last and hands
 * the finished archive to ExportFiles. Import runs in a fixed order: importRecords opens the
 * archive, readArchive sorts its entries into per-record file maps and the details bytes,
 * addRecords matches these to details lines and writes them in batches through addBatch inside a
 * CacheTransaction, and showImportSummary reports the outcome. The ImportResult passed along is
 * the shared state: each step adds to its lists and may set a status that stops the next step.
 */
#include "IncidentImporterExporter.h"

#include "ArchiveWriter.h"
#include "ArchivedRecord.h"
#include "BasicUI.h"
#include "CacheTransaction.h"
#include "ExportFiles.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "RecordBounds.h"
#include "RecordDetails.h"
#include "RecordFileCheck.h"
#include "RecordFiles.h"
#include "RecordJournal.h"
#include "StagedFiles.h"
#include "UserFiles.h"
#include "WFDBWrapper.h"

#include <map>
#include <set>
#include <string>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

const wxString IncidentImporterExporter::EXP_SUFFIX = ".zor";
const wxString IncidentImporterExporter::INCIDENT_ZIP_CACHE = "details.db";

namespace {
// How many trailing digits typeNameOf strips from a numbered type name.
const size_t TypeNumberDigits = 4;
// Records written together and flushed to disk at once; each holds up to
// four files open until then.
const size_t BatchRecords = 64;
// Used for every progress dialog here.
const unsigned ProgressFlags = BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide;

// Each line is followed by a newline, so the text ends with one; an empty list gives empty text.
wxString joinLines(const wxArrayString& lines)
{
    wxString text;
    for (const wxString& line : lines)
        text += line + "\n";
    return text;
}

// The first ten lines, then how many more there are.
wxString shortList(const wxArrayString& lines)
{
    // With 13 lines the text holds the first 10 and then "and 3 more".
    const size_t shown = 10;
    wxString text;
    for (size_t i = 0; i < lines.size() && i < shown; ++i)
        text += lines[i] + "\n";
    if (lines.size() > shown) {
        const int more = int(lines.size() - shown);
        text += wxString::Format(wxPLURAL("and %d more", "and %d more", more), more) + "\n";
    }
    return text;
}

// The type name of a numbered type (Subject0003 -> Subject); empty when too short.
wxString typeNameOf(const wxString& numbered)
{
    // "Subject0003" has length 11 > 4, so Left(7) gives "Subject"; a name of four characters or
    // fewer gives an empty name, which storableTypeName rejects.
    return numbered.length() > TypeNumberDigits ? numbered.Left(numbered.length() - TypeNumberDigits) : wxString();
}

bool storableTypeName(const wxString& name)
{
    // An empty name is refused, as is any name holding a space, tab, double quote, carriage return
    // or line feed.
    return !name.empty() && name.find_first_of(" \t\"\r\n") == wxString::npos;
}
} // namespace

// Only a reference is kept, so the cache reader must outlive this object.
IncidentImporterExporter::IncidentImporterExporter(IncidentCacheReader& cacheReader) : cacheReader(cacheReader) {}

IncidentImporterExporter::~IncidentImporterExporter() = default;

wxString IncidentImporterExporter::trimLeadingDot(const wxString& text)
{
    // Only one dot goes: "..x" gives ".x".
    return text.StartsWith(".") ? text.Mid(1) : text;
}

IncidentImporterExporter::ExportResult IncidentImporterExporter::exportRecords(wxWindow* parent,
                                                                               const wxArrayString& names)
{
    // The result stays CANCELLED when the chooser is cancelled or the user declines to replace a
    // file.
    ExportResult result;
    BasicUI::FileRequest request;
    request.title = _("Specify destination file");
    request.wildcard = wxGetTranslation(EXP_WILDCARD);
    request.defaultName = "CordaExportFile" + EXP_SUFFIX;
    request.save = true;
    const wxString path = BasicUI::ChooseFile(parent, request);
    if (path.empty())
        return result;
    result.path = path;
    const wxFileName target(path);
    // What an export killed there left goes first, so that the question sees the folder as it is.
    ExportFiles::Recover(target.GetPath().empty() ? wxString(".") : target.GetPath());
    // wxFILE_EXISTS_NO_FOLLOW tests the entry itself, so a symbolic link counts as existing even
    // when its target is gone, and the user is asked before it is replaced.
    if (wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) &&
        !BasicUI::AskYesNo(parent,
                           wxString::Format(_("The file %s already exists.\nDo you want to replace it?"), path),
                           _("Export")))
        return result;

    // A record travels whole or not at all (RecordFileCheck), and the archive
    // stays within what an import accepts.
    const ArchiveLimits& accepted = m_limits;
    // This checks only the default bounds at compile time; bounds given through setLimits can be
    // smaller.
    static_assert(RecordBounds::SIGNAL_FILE <= ArchiveLimits().maxEntrySize &&
                      RecordBounds::EVENT_FILE <= ArchiveLimits().maxEntrySize &&
                      RecordBounds::AUDIO_FILE <= ArchiveLimits().maxEntrySize,
                  "an import takes every file a record can have");
    ArchiveWriter writer;
    wxString details;
    wxArrayString refused;
    uint64_t total = 0;
    {
        auto progress = BasicUI::MakeProgress(_("Progress..."), _("Writing records to archive"),
                                              static_cast<int>(names.size()), ProgressFlags);
        // Once the running total passes the bound, later records are not read at all, and the size
        // check after the loop refuses the archive.
        for (size_t k = 0; k < names.size() && total <= accepted.maxTotalSize; ++k) {
            progress->Update(static_cast<int>(k));
            const wxString& name = names[k];
            wxString shown = name;
            // Every cache line of this name appends its details, and the last match decides the
            // shown name "type (name)" used in refusals.
            for (const CacheDBLineEntry& line : cacheReader.getDBLines()) {
                if (line.getName() == name) {
                    details += RecordDetails::formatLine(line);
                    shown = line.getRecType() + " (" + name + ")";
                }
            }
            std::vector<RecordFileCheck::File> files;
            wxString why;
            // A record that cannot be read whole is refused. It is also listed as missing only
            // when WFDB finds no header of that name, where HEADER_EXT is used without its first
            // character.
            if (!RecordFileCheck::ReadRecord(name, files, why)) {
                if (WFDBWrapper::findFilePath(WFDBWrapper::HEADER_EXT.Mid(1), name).empty())
                    result.missing.Add(name);
                refused.Add(shown + ": " + why);
                // The remaining records are still checked, so every refusal is listed in one
                // message.
                continue;
            }
            for (const RecordFileCheck::File& file : files) {
                // Bytes are counted even when they no longer fit, so the overflow is seen after
                // the loop; a file that would cross the bound is not added.
                total += file.bytes.size();
                if (total <= accepted.maxTotalSize)
                    writer.add(file.entry, file.bytes.data(), file.bytes.size());
            }
            result.exported.Add(name);
        }
    }
    // One refused record stops the whole export before anything is written.
    if (!refused.empty()) {
        wxLogError("No archive written to %s: %zu records cannot travel whole", path, refused.size());
        BasicUI::ShowMessage(parent,
                             _("These records cannot be exported whole:") + "\n" + joinLines(refused) + "\n" +
                                 _("No archive was written. Export the other records without them."),
                             _("Export Error"), BasicUI::MessageIcon::Error);
        result.status = ExportResult::FAILED;
        return result;
    }
    // The details are measured in their UTF-8 form, the form in which they are stored, so they
    // count toward the same bound.
    const wxScopedCharBuffer detailsBytes = details.utf8_str();
    total += detailsBytes.length();
    if (total > accepted.maxTotalSize) {
        wxLogError("The records for %s hold more than an archive may", path);
        BasicUI::ShowMessage(parent,
                             wxString::Format(_("The chosen records hold more than one archive may (%s).\nNo archive "
                                                "was written. Please export them in several archives."),
                                              wxFileName::GetHumanReadableSize(wxULongLong(accepted.maxTotalSize))),
                             _("Export Error"), BasicUI::MessageIcon::Error);
        result.status = ExportResult::FAILED;
        return result;
    }
    // Added after every record file, so "details.db" is the archive's last entry.
    writer.add(INCIDENT_ZIP_CACHE, detailsBytes.data(), detailsBytes.length());
    // Written unnamed (or hidden) and put in place only when complete (ExportFiles).
    ExportFiles out(target.GetPath());
    // Short-circuit order: out.add runs only after the writer finishes, and commit runs only after
    // add succeeds.
    if (!writer.finish() || !out.add(target.GetFullName(), writer.data(), writer.size()) || !out.commit()) {
        wxLogError("Could not write the archive %s", path);
        BasicUI::ShowMessage(
            parent, wxString::Format(_("The archive %s could not be written.\nNo file was created or changed."), path),
            _("Export Error"), BasicUI::MessageIcon::Error);
        result.status = ExportResult::FAILED;
        return result;
    }
    result.status = ExportResult::WRITTEN;
    // Told as the other exports are: where the archive went.
    const int count = int(result.exported.size());
    BasicUI::ShowMessage(
        parent,
        wxString::Format(wxPLURAL("%d record was exported to:", "%d records were exported to:", count), count) + "\n" +
            path,
        _("Export"), BasicUI::MessageIcon::Information);
    return result;
}

bool IncidentImporterExporter::recordExists(const wxString& record) const
{
    // A record is its header: files of that name without one are what an
    // interrupted write left, and the import's files replace them.
    return cacheReader.indexOf(record) >= 0 || RecordJournal::headerExists(WFDBWrapper::REPOSITORY, record);
}

IncidentImporterExporter::ImportResult IncidentImporterExporter::importRecords(wxWindow* parent)
{
    ImportResult result;
    BasicUI::FileRequest request;
    request.title = _("Specify record archive file");
    request.wildcard = wxGetTranslation(IMP_WILDCARD);
    const wxString path = BasicUI::ChooseFile(parent, request);
    // A path that does not exist is treated like a cancel: the status stays CANCELLED and nothing
    // is shown.
    if (path.empty() || !wxFileName::Exists(path))
        return result;
    result.archive = path;
    const wxString fileName = wxFileName(path).GetFullName();

    {
        // Records another window saved or imported meanwhile count as existing.
        CacheTransaction look(cacheReader, 0);
    }
    // The reader takes the current bounds, so setLimits affects every import that follows.
    ArchiveReader reader(m_limits);
    // Any open result other than OPENED makes the import INVALID.
    if (reader.open(path) != ArchiveReader::OPENED) {
        BasicUI::ShowMessage(parent,
                             wxString::Format(_("Record %s can't be imported.\nIt appears to be invalid."), fileName),
                             _("Import Error"), BasicUI::MessageIcon::Warning);
        wxLogError("%s can't be imported .  It appears to be invalid.", fileName);
        result.status = ImportResult::INVALID;
        return result;
    }

    std::vector<ArchivedRecord> records;
    std::vector<unsigned char> details;
    readArchive(reader, result, records, details);
    // A refused archive stops before anything is written; the records collected so far are
    // dropped.
    if (result.status == ImportResult::REFUSED) {
        wxLogError("Archive %s refused: %s", path, reader.exceeded());
        BasicUI::ShowMessage(parent,
                             wxString::Format(_("The archive %s was not imported: its entries would grow beyond a "
                                                "safe size.\nNothing was imported."),
                                              fileName),
                             _("Import Error"), BasicUI::MessageIcon::Error);
        return result;
    }
    addRecords(result, records, details);
    if (result.status == ImportResult::FAILED) {
        // An empty failure text means the repository folder could not be made, the one FAILED case
        // in addRecords that sets no text.
        const wxString text = !result.failure.empty()
                                  ? result.failure + "\n" + _("Nothing was imported.")
                                  : wxString::Format(_("The folder %s could not be created.\nNothing was imported."),
                                                     WFDBWrapper::REPOSITORY);
        BasicUI::ShowMessage(parent, text, _("Import Error"), BasicUI::MessageIcon::Error);
        return result;
    }
    // DONE is set even when every record was skipped or failed; the summary tells which.
    result.status = ImportResult::DONE;
    showImportSummary(parent, result);
    return result;
}

void IncidentImporterExporter::readArchive(ArchiveReader& reader, ImportResult& result,
                                           std::vector<ArchivedRecord>& records, std::vector<unsigned char>& details)
{
    auto progress = BasicUI::MakeProgress(_("Progress..."), _("Extracting records from archive"),
                                          static_cast<int>(reader.count()), ProgressFlags);
    std::set<wxString> seen;
    std::set<wxString> skip;
    std::map<wxString, size_t> index;
    // Entries are taken in archive order, so one record's files may be scattered and are gathered
    // through index.
    for (size_t i = 0; i < reader.count(); ++i) {
        progress->Update(static_cast<int>(i));
        const wxString name = reader.name(i);
        const wxString shown = ArchivedRecord::shownName(reader.entry(i).rawName);
        wxString record, ext;
        // An empty reason means the entry is accepted, with record and ext filled in; an empty ext
        // marks the details entry.
        wxString why = ArchivedRecord::entryRefusal(reader.entry(i), name, record, ext);
        // Only names that are otherwise accepted are checked for duplicates: the first entry is
        // kept and later ones are refused.
        if (why.empty() && !seen.insert(name).second)
            why = "a second entry of that name";
        if (!why.empty()) {
            wxLogWarning("Refused archive entry \"%s\": %s", shown, why);
            result.refusedEntries.Add(shown);
            continue;
        }
        std::vector<unsigned char> bytes;
        // The details entry is read here; a later accepted details entry replaces the bytes of an
        // earlier one.
        if (ext.empty()) {
            const ArchiveReader::ReadResult read = reader.read(i, bytes);
            // One oversized entry refuses the whole archive.
            if (read == ArchiveReader::TOO_LARGE) {
                result.status = ImportResult::REFUSED;
                return;
            }
            if (read == ArchiveReader::DAMAGED) {
                wxLogError("Archive entry %s is damaged", shown);
                result.refusedEntries.Add(shown);
            }
            // Even a damaged read is swapped in, so details hold whatever bytes the read left
            // behind.
            details.swap(bytes);
            continue;
        }
        // Further files of a record already found to exist are dropped without another message.
        if (skip.count(record))
            continue;
        if (!index.count(record)) {
            // Existence is checked once per record, on its first accepted entry.
            if (recordExists(record)) {
                // Told once, in the summary, with every other record skipped.
                wxLogMessage("Record %s exists already: not imported", record);
                skip.insert(record);
                result.skipped.Add(record);
                continue;
            }
            // Positions are stored rather than pointers because push_back may move the vector; the
            // reference taken below is used before the next push.
            index[record] = records.size();
            records.push_back(ArchivedRecord{record, {}, false});
        }
        ArchivedRecord& into = records[index[record]];
        switch (reader.read(i, bytes)) {
        case ArchiveReader::TOO_LARGE:
            result.status = ImportResult::REFUSED;
            return;
        case ArchiveReader::DAMAGED:
            wxLogError("Archive entry %s is damaged", shown);
            // A damaged file marks the record, but its other files are still collected.
            into.damaged = true;
            break;
        case ArchiveReader::READ_OK:
            into.files[ext].swap(bytes);
            break;
        }
    }
}

void IncidentImporterExporter::addRecords(ImportResult& result, std::vector<ArchivedRecord>& records,
                                          const std::vector<unsigned char>& details)
{
    // These pointers stay valid because records is not resized from here on.
    std::map<wxString, ArchivedRecord*> byName;
    for (ArchivedRecord& record : records)
        byName[record.name] = &record;
    std::set<wxString> skipped(result.skipped.begin(), result.skipped.end());

    // The details lines of the records that were unpacked, in the order of "details.db".
    std::vector<Listed> listed;
    std::set<wxString> listedNames;
    // parse may itself add refused lines to refusedEntries.
    for (const CacheDBLineEntry& line : RecordDetails::parse(details.data(), details.size(), result.refusedEntries)) {
        const wxString& name = line.getName();
        if (!WFDBWrapper::isPlainRecordName(name)) {
            const wxString shown = ArchivedRecord::shownName(std::string(name.utf8_str()));
            wxLogWarning("Refused the details of record \"%s\": not a plain record name", shown);
            result.refusedEntries.Add(INCIDENT_ZIP_CACHE + ": " + shown);
            continue;
        }
        // Details lines of records skipped in readArchive are dropped silently.
        if (skipped.count(name))
            continue;
        auto record = byName.find(name);
        if (record == byName.end()) {
            wxLogMessage("details.db and the files in the .kvl archive do not match");
            continue;
        }
        // Only the first details line of a name is used.
        if (listedNames.insert(name).second)
            listed.emplace_back(line, record->second);
    }
    // A record with files but no details line is failed and never written.
    for (const ArchivedRecord& record : records) {
        if (!listedNames.count(record.name)) {
            wxLogWarning("Record %s is not listed in details.db and is not imported", record.name);
            result.failed.Add(record.name + ": " + _("it is not listed in details.db"));
        }
    }
    if (listed.empty())
        return;

    // From here on no other window changes the records. The list is read
    // again: a record that another window added meanwhile is skipped.
    CacheTransaction change(cacheReader);
    // When the transaction cannot be had, nothing is written and the failure text goes to the
    // user.
    if (!change.ok()) {
        result.failure = change.failure();
        result.status = ImportResult::FAILED;
        return;
    }
    std::vector<Listed> fresh;
    for (Listed& entry : listed) {
        if (recordExists(entry.first.getName())) {
            // A record that appeared meanwhile is both skipped and failed, with the reason given.
            result.skipped.Add(entry.first.getName());
            result.failed.Add(entry.first.getName() + ": " + _("it already exists"));
            continue;
        }
        fresh.push_back(std::move(entry));
    }
    listed.swap(fresh);
    if (listed.empty())
        return;
    // FAILED with an empty failure text makes importRecords report the folder.
    if (!UserFiles::MakeFolder(WFDBWrapper::REPOSITORY)) {
        wxLogError("Failed to create Repository Directory");
        result.status = ImportResult::FAILED;
        return;
    }
    // Every record that may be written, with its details: a program killed
    // part-way has the complete ones listed at its next start, and the files
    // of the others removed.
    std::vector<RecordJournal::Entry> journal;
    for (const Listed& entry : listed)
        journal.push_back({RecordJournal::Step::Import, entry.first});
    // The journal is written before any record file, and when it cannot be written nothing is.
    if (!change.intend(journal)) {
        result.failure = change.failure();
        result.status = ImportResult::FAILED;
        return;
    }

    auto progress = BasicUI::MakeProgress(_("Progress..."), _("Parsing individual records"),
                                          static_cast<int>(listed.size()), ProgressFlags);
    // Records are written in batches: each record's files staged with its
    // header last, the batch flushed to disk at once and put in place.
    std::unique_ptr<StagedFiles> staged;
    std::vector<size_t> pending;
    for (size_t k = 0; k < listed.size(); ++k) {
        progress->Update(static_cast<int>(k));
        const CacheDBLineEntry& line = listed[k].first;
        ArchivedRecord& record = *listed[k].second;
        const wxString& type = line.getRecType();
        wxString why;
        // The type must keep a storable name once its digits are stripped, and the details must
        // hold no unstorable text.
        if (!storableTypeName(typeNameOf(type)) || line.hasUnstorableText()) {
            wxLogWarning("Record %s has a type or details that cannot be stored", record.name);
            why = _("its record type or details cannot be stored");
        } else if (record.upgrade(why)) {
            // The staging area is made only for the first record that upgrades, so a batch of
            // refusals stages nothing.
            if (!staged)
                staged = std::make_unique<StagedFiles>(WFDBWrapper::REPOSITORY);
            if (record.stage(*staged, why))
                pending.push_back(k);
        }
        // The record's bytes are released once it is staged or refused.
        record.files.clear();
        if (!why.empty()) {
            wxLogWarning("Record %s not imported", record.name);
            result.failed.Add(record.name + ": " + why);
        }
        // A batch goes when 64 records are pending or at the last record, so 130 staged records go
        // as 64, 64 and 2; with nothing staged since the last batch, no batch is sent.
        if (staged && (pending.size() == BatchRecords || k + 1 == listed.size())) {
            addBatch(result, *staged, listed, pending);
            staged.reset();
            pending.clear();
        }
    }
    // When the list is written, everything added stays.
    if (change.commit())
        return;
    // The list cannot be written (a full disk). One of its two files may
    // have been: the records it lists stay, the others are taken back,
    // header first, so that none stays on disk unlisted.
    cacheReader.reload();
    wxArrayString added, addedNames;
    // added and addedNames are filled together in addBatch, so entry k of each names the same
    // record.
    for (size_t k = 0; k < result.addedNames.size(); ++k) {
        const wxString& name = result.addedNames[k];
        if (cacheReader.indexOf(name) >= 0) {
            added.Add(result.added[k]);
            addedNames.Add(name);
            continue;
        }
        wxLogError("Record %s taken back: the record cache could not be written", name);
        wxArrayString left;
        RecordFiles::removeIn(WFDBWrapper::REPOSITORY, name, {"header", "dat", "evt", "au", "spk"}, left);
        result.failed.Add(name + ": " + _("the list of saved records could not be written"));
    }
    // The transaction is abandoned only after the unlisted records are taken back.
    change.abandon();
    result.added = added;
    result.addedNames = addedNames;
    result.cacheWritten = false;
}

void IncidentImporterExporter::addBatch(ImportResult& result, StagedFiles& staged, const std::vector<Listed>& listed,
                                        const std::vector<size_t>& pending)
{
    // An empty staging area counts as written, since it holds nothing to flush.
    const bool written = staged.size() == 0 || staged.commit(StagedFiles::FILE_SYSTEM);
    for (size_t k : pending) {
        const CacheDBLineEntry& line = listed[k].first;
        const ArchivedRecord& record = *listed[k].second;
        const wxString& type = line.getRecType();
        wxString why = _("its files could not be written");
        if (written) {
            const wxString base = typeNameOf(type);
            // An empty number means the base type is unknown here, so it is registered and asked
            // for again.
            wxString numbered = cacheReader.getNextTypeNumber(base);
            if (numbered.empty()) {
                cacheReader.addNewRecordTypeName(base);
                numbered = cacheReader.getNextTypeNumber(base);
            }
            // Every field comes from the archive's line except the type, which is renumbered
            // within the local types.
            const CacheDBLineEntry entry(record.name, numbered, line.getDate(), line.getSurname(), line.getForename(),
                                         line.getDOB(), line.getID(), line.getBatSerNo());
            if (cacheReader.addRecord(entry) == IncidentCacheReader::ADD_OK) {
                // Recorded as old type and new type, for example "Subject0003->Subject0004".
                result.added.Add(type + "->" + numbered);
                result.addedNames.Add(record.name);
                continue;
            }
            // A record whose line cannot be added has its files removed, so none stays on disk
            // unlisted.
            record.remove(WFDBWrapper::REPOSITORY);
            why = _("its details could not be added to the record list");
        }
        wxLogWarning("Record %s not imported", record.name);
        result.failed.Add(record.name + ": " + why);
    }
}

void IncidentImporterExporter::showImportSummary(wxWindow* parent, const ImportResult& result) const
{
    wxString text;
    wxString caption;
    // With nothing added the caption becomes a warning, even when records were skipped or failed.
    if (result.added.empty()) {
        text = _("All records have been skipped");
        caption = _("Import Warning");
    } else {
        text = _("The following records have been added:") + "\n\n" + joinLines(result.added);
        caption = _("Success");
    }
    // Each part after a blank line, whatever the one before ended with.
    const auto add = [&text](const wxString& part) { text.Trim() += "\n\n" + part; };
    if (!result.skipped.empty())
        add(_("These records exist already and were skipped:") + "\n" + shortList(result.skipped));
    if (!result.failed.empty())
        add(_("These records were not imported:") + "\n" + joinLines(result.failed));
    if (!result.refusedEntries.empty())
        add(_("These archive entries were refused and not unpacked:") + "\n" + joinLines(result.refusedEntries));
    if (!result.cacheWritten)
        add(_("The list of saved records could not be written, so these records were not imported.\n"
              "Please check that the disk has free space, then import again."));
    // Drops the newline that ends the last list.
    text.Trim();
    BasicUI::ShowMessage(parent, text, caption, BasicUI::MessageIcon::Information);
}
