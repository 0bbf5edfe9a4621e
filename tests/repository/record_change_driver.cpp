// A program that makes one change to the saved records in a working folder
// and ends, so that the tests can kill it at any system call (strace's
// inject), fill the disk under it, or run two at once:
//
//   record_change_driver DIR save NAME SURNAME   save a small incident as record NAME
//   record_change_driver DIR saves PREFIX COUNT  save PREFIX1 .. PREFIXCOUNT
//   record_change_driver DIR import ARCHIVE      import a ".zor" archive
//   record_change_driver DIR delete NAME...      delete records
//   record_change_driver DIR start               what a start does: finish or undo
//                                                an interrupted change
// DIR holds the catalogue "test.conf". Exit status: 0 when the change was
// reported done, 1 when it was reported failed, 2 when the record existed, 3
// for a wrong command line.

#include "ArchiveTesting.h"
#include "AtomicFile.h"
#include "CacheTransaction.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentImporterExporter.h"
#include "RecordStore.h"
#include "VeyEventConfig.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>

namespace {

int saveOne(IncidentCacheReader& cache, const VeyEventConfig& codes, const wxString& name, const wxString& surname)
{
    Incident incident(codes, name);
    for (size_t i = 0; i < 3000; ++i)
        incident.ecgMemory().AppendByte(static_cast<char>(100 + (i * 7) % 50));
    for (int i = 0; i < 5; ++i)
        incident.evtArray().push_back(SectorEvent(40 + i, i, i * 100));
    const CacheDBLineEntry details(name, wxString(), "12/03/2015 09:30:05", surname, "Jane", "01/02/1960",
                                   "ID " + name, "12345678");
    const RecordStore::SaveResult result = RecordStore::save(cache, incident, "Subject", details);
    switch (result.status) {
    case RecordStore::SaveResult::SAVED:
        return 0;
    case RecordStore::SaveResult::EXISTS:
        return 2;
    default:
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 3;
    wxInitializer init;
    if (!init.IsOk() || ::chdir(argv[1]) != 0)
        return 3;
    wxLog::EnableLogging(std::getenv("CORDA_DRIVER_LOG") != nullptr);
    const std::string command = argv[2];
    IncidentCacheReader cache;
    if (command == "start") {
        // As the main window starts: temporaries of interrupted writes go
        // (those of a live writer are locked and stay), then the journal.
        for (const char* folder : {".", "Repository"})
            AtomicFile::RemoveLeftovers(folder);
        CacheTransaction start(cache, 1000);
        return start.ok() ? 0 : 1;
    }
    if (command == "save" || command == "saves") {
        if (argc != 5)
            return 3;
        VeyEventConfig codes("test.conf");
        if (!codes.didInitialise())
            return 3;
        if (command == "save")
            return saveOne(cache, codes, argv[3], argv[4]);
        const int count = std::atoi(argv[4]);
        int failed = 0;
        for (int i = 1; i <= count; ++i)
            failed += saveOne(cache, codes, wxString::Format("%s%d", argv[3], i), "Doe") != 0;
        return failed == 0 ? 0 : 1;
    }
    if (command == "import") {
        if (argc != 4)
            return 3;
        ScriptedUI ui;
        ui.chosen = argv[3];
        IncidentImporterExporter archives(cache);
        const IncidentImporterExporter::ImportResult result = archives.importRecords(nullptr);
        if (result.status == IncidentImporterExporter::ImportResult::DONE && result.added.empty() &&
            result.failed.empty() && !result.skipped.empty())
            return 2;
        return result.status == IncidentImporterExporter::ImportResult::DONE && result.failed.empty() &&
                       result.cacheWritten && !result.added.empty()
                   ? 0
                   : 1;
    }
    if (command == "delete") {
        std::vector<CacheDBLineEntry> lines;
        for (int i = 3; i < argc; ++i) {
            const int index = cache.indexOf(argv[i]);
            if (index >= 0)
                lines.push_back(cache.getDBLines()[size_t(index)]);
        }
        const RecordStore::DeleteResult result = RecordStore::deleteRecords(cache, lines);
        return result.done && result.listWritten && result.notDeleted.empty() &&
                       result.deleted.size() == lines.size()
                   ? 0
                   : 1;
    }
    return 3;
}
