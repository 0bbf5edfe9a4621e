#pragma once
// Moves saved records between installations as archive files.
//
// Export packs the chosen records' files and their cache lines into a ".zor"
// archive, a ZIP file whose entries are, for each record in the order given,
// R.header, R.dat, R.evt and R.au (only when the record has a recording), and
// last "details.db" (RecordDetails.h). A record travels whole or the export
// is refused, naming the record and what is wrong with its files: each must
// be a readable regular file no larger than a record's can be
// (RecordFileCheck), and the archive must keep the bounds of an import. The
// archive is put in place only when complete (ExportFiles). Import unpacks a ".zor" or an older
// ".kvl" archive into "Repository": records already present are skipped with
// a warning, the others are renumbered within the local record types and
// added to the record cache, and files of the older kind are upgraded on the
// way: an event file of 512-byte sectors (the first starting with 0x11 0x11)
// becomes the 10-byte records of bytes 10 to 509 of each sector, and R.spk
// (raw unsigned 8-bit audio) becomes R.au.
//
// What the archive holds is judged before anything is written: only entries
// named like a record file (a plain record name and one of the extensions
// above, or "details.db") are unpacked, never folders, symbolic links or
// names with a path; an archive whose entries would grow past the bounds of
// ArchiveLimits is refused as a whole. Each record is written under temporary
// names and put in place with its header last, so a record exists only when
// complete, and only records listed in "details.db" are written. Records are
// flushed to disk in batches (one flush of the file system for many records),
// which costs far less than flushing file by file. Nothing is
// written outside "Repository"; "details.db" is read in memory.
//
// The file choosers, questions, progress and messages go through BasicUI;
// the results tell the caller what happened, for its list and its tests.

#include "ArchiveReader.h"
#include "CacheDBLineEntry.h"

#include <utility>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/translation.h>

struct ArchivedRecord;
class IncidentCacheReader;
class StagedFiles;
class wxWindow;

class IncidentImporterExporter {
public:
    // TRANSLATORS: file type filter of the dialog that chooses an archive to import
    static constexpr const char* IMP_WILDCARD = wxTRANSLATE("ZOR files (*.zor;*.kvl)|*.zor;*.kvl");
    // TRANSLATORS: file type filter of the dialog that chooses where to export records
    static constexpr const char* EXP_WILDCARD = wxTRANSLATE("ZOR files (*.zor)|*.zor");
    static const wxString EXP_SUFFIX;         // ".zor"
    static const wxString INCIDENT_ZIP_CACHE; // "details.db"

    struct ExportResult {
        enum Status { CANCELLED, WRITTEN, FAILED };
        Status status = CANCELLED;
        wxString path;
        wxArrayString exported; // records whose files were packed
        wxArrayString missing;  // records whose header was not found
    };

    struct ImportResult {
        enum Status {
            CANCELLED, // no archive chosen (or it does not exist): nothing said
            INVALID,   // not an archive that can be read, or an empty one
            REFUSED,   // it would expand past the bounds: nothing imported
            FAILED,    // the repository folder could not be created
            DONE       // read through; see the lists
        };
        Status status = CANCELLED;
        wxString archive;
        wxArrayString added;          // "Subject0003->Subject0004", in order
        wxArrayString addedNames;     // the record names added, in order
        wxArrayString skipped;        // records already in this installation
        wxArrayString refusedEntries; // entries (and details lines) not unpacked
        wxArrayString failed;         // "record: why", records not imported
        bool cacheWritten = true;     // false when the record cache could not be written (nothing was imported)
        wxString failure;             // FAILED: why, for the user (empty: the folder could not be made)
    };

    explicit IncidentImporterExporter(IncidentCacheReader& cacheReader);
    virtual ~IncidentImporterExporter();
    IncidentImporterExporter(const IncidentImporterExporter&) = delete;
    IncidentImporterExporter& operator=(const IncidentImporterExporter&) = delete;

    // Asks where to write (and before replacing a file), then writes the
    // archive of the named records in that order. The user is told where the
    // archive went, or why none was written. parent: the window the dialogs
    // belong to (the main window).
    ExportResult exportRecords(wxWindow* parent, const wxArrayString& names);
    // Asks for an archive and imports it, telling the user what was added,
    // skipped and refused. The record cache is written when records were
    // added; the caller rebuilds its list from the cache (and may flush it
    // again, which then writes nothing).
    ImportResult importRecords(wxWindow* parent);

    // The bounds for archives read from now on, which an archive written must
    // also keep (tests make them small).
    void setLimits(const ArchiveLimits& limits) { m_limits = limits; }

    // The text without a leading full stop (".header" -> "header").
    static wxString trimLeadingDot(const wxString& text);

private:
    // A details line and the record it names.
    using Listed = std::pair<CacheDBLineEntry, ArchivedRecord*>;

    bool recordExists(const wxString& record) const;
    void readArchive(ArchiveReader& reader, ImportResult& result,
                     std::vector<ArchivedRecord>& records, std::vector<unsigned char>& details);
    void addRecords(ImportResult& result, std::vector<ArchivedRecord>& records,
                    const std::vector<unsigned char>& details);
    void addBatch(ImportResult& result, StagedFiles& staged, const std::vector<Listed>& listed,
                  const std::vector<size_t>& pending);
    void showImportSummary(wxWindow* parent, const ImportResult& result) const;

    IncidentCacheReader& cacheReader;
    ArchiveLimits m_limits;
};
