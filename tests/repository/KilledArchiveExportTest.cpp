// A ".zor" export killed at every step (KilledRuns.h), into an empty folder
// and over an older archive of the same name, with the archive written
// unnamed and, as on a USB stick that has no unnamed files, under a hidden
// name. Once the next export into the folder has cleared what the killed one
// left (ExportFiles::Recover), the folder holds the whole new archive or just
// what it held before: never a part of it, never a temporary with the
// patients' details.

#include "ArchiveTesting.h"
#include "ExportFiles.h"
#include "IncidentImporterExporter.h"
#include "KilledRuns.h"

#include <sstream>

using namespace ArchiveTesting;

namespace {

wxArrayString Names(std::initializer_list<const char*> list)
{
    wxArrayString out;
    for (const char* n : list)
        out.Add(n);
    return out;
}

IncidentImporterExporter::ExportResult::Status ExportTo(const wxString& archive, const wxArrayString& records)
{
    IncidentCacheReader cache;
    ScriptedUI ui;
    ui.chosen = archive;
    ui.answer = true;
    IncidentImporterExporter exporter(cache);
    return exporter.exportRecords(nullptr, records).status;
}

// The job "NAMED WORKDIR\tARCHIVE": PADA and PADB of the working directory exported.
bool ArchiveJob(const std::string& job)
{
    std::istringstream in(job);
    int named = 0;
    std::string workDir, archive;
    in >> named;
    std::getline(in >> std::ws, workDir, '\t');
    std::getline(in, archive);
    ExportFiles::UseNamedTemporaries(named != 0);
    return wxSetWorkingDirectory(wxString::FromUTF8(workDir)) &&
           ExportTo(wxString::FromUTF8(archive), Names({"PADA", "PADB"})) ==
               IncidentImporterExporter::ExportResult::WRITTEN;
}

const auto* const kChild = ::testing::AddGlobalTestEnvironment(new KilledRuns::KilledJob(ArchiveJob));

// An archive as Debian's unzip reads it, its entries' names and bytes (the
// archive's own bytes hold the time of writing).
std::string Unzipped(const wxString& path)
{
    if (!path.EndsWith(".zor"))
        return readFile(path);
    std::string text;
    for (const std::string& name : unzipNames(path))
        text += name + "\n" + unzipEntry(path, name) + "\n";
    return text;
}

TEST(KilledArchiveExport, LeavesTheWholeArchiveOrWhatWasThere)
{
    ASSERT_STRNE(CORDA_STRACE, "") << "the test needs strace (tools/install-deps installs it)";
    TestWorkDir dir(false);
    RecordMaker records(dir);
    ASSERT_TRUE(records.save("PADA", 400, false, std::string("\x80\x10", 2)));
    ASSERT_TRUE(records.save("PADB", 300, true));
    ASSERT_TRUE(records.save("PADC", 200, false));
    {
        IncidentCacheReader cache;
        ASSERT_EQ(cache.addRecord(detailsOf("PADA", "Subject0001", "Smith")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADB", "Subject0002")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADC", "Subject0003")), 0);
        ASSERT_EQ(cache.flushToFiles(), 1);
    }
    const wxString folder = dir.file("out");
    const wxString archive = folder + "/out.zor";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    for (bool named : {false, true}) {
        for (bool older : {false, true}) {
            SCOPED_TRACE(std::string(named ? "hidden name" : "unnamed file") +
                         (older ? ", over an older archive" : ", into an empty folder"));
            const auto prepare = [&] {
                KilledRuns::Clear(folder);
                if (older) {
                    ASSERT_EQ(ExportTo(archive, Names({"PADC"})), IncidentImporterExporter::ExportResult::WRITTEN);
                }
            };
            prepare();
            const KilledRuns::Snapshot before = KilledRuns::Take(folder, Unzipped);
            KilledRuns::Clear(folder);
            ASSERT_EQ(ExportTo(archive, Names({"PADA", "PADB"})), IncidentImporterExporter::ExportResult::WRITTEN);
            const KilledRuns::Snapshot after = KilledRuns::Take(folder, Unzipped);
            ASSERT_NE(before, after);

            const std::string job = std::string(named ? "1 " : "0 ") + std::string(dir.path().utf8_str()) + "\t" +
                                    std::string(archive.utf8_str());
            const int killed = KilledRuns::EveryStep(job, prepare, [&](const std::string& where) {
                ExportFiles::Recover(folder);
                const KilledRuns::Snapshot now = KilledRuns::Take(folder, Unzipped);
                EXPECT_TRUE(now == before || now == after)
                    << "killed at " << where << ", the folder holds " << KilledRuns::Names(now);
            });
            EXPECT_GT(killed, 0);
        }
    }
}

} // namespace
