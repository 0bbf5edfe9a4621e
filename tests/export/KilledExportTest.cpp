// Exports killed at every step (KilledRuns.h): EDF+, WFDB and CSV with the
// findings' files (R.qrs, NAME_findings.csv), into an
// empty folder and over an older export of the same name, with the files
// written unnamed and, as on a USB stick that has no unnamed files, under
// hidden names. Once the next export into the folder has cleared what the
// killed one left (ExportFiles::Recover, the first thing every export does),
// the folder holds the whole new export or just what it held before: never a
// part of it, never a temporary with the patient's name.

#include "CsvExport.h"
#include "EdfExport.h"
#include "ExportFiles.h"
#include "ExportSamples.h"
#include "KilledRuns.h"
#include "TestWorkDir.h"
#include "WfdbExport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Kind {
    const char* name;
    ExportResult (*write)(const ExportRecord&, const wxString&);
    const char* file;
};
const Kind kKinds[] = {
    {"edf", EdfExport::Write, "out.edf"},
    {"wfdb", WfdbExport::Write, "out.hea"},
    {"csv", CsvExport::Write, "out.csv"},
};

// What the killed child exports, with the findings' files, and an older
// export of the same name without them.
ExportRecord NewRecord()
{
    ExportRecord r = MakeRecord(9000, true, 6);
    r.findings = MakeFindings();
    return r;
}
ExportRecord OldRecord()
{
    return MakeRecord(700, false, 2);
}

// The job "KIND NAMED FOLDER": one export of NewRecord.
bool ExportJob(const std::string& job)
{
    std::istringstream in(job);
    std::string kind, folder;
    int named = 0;
    in >> kind >> named;
    std::getline(in >> std::ws, folder);
    ExportFiles::UseNamedTemporaries(named != 0);
    for (const Kind& k : kKinds)
        if (kind == k.name)
            return k.write(NewRecord(), wxString::FromUTF8(folder) + "/" + k.file).ok;
    return false;
}

const auto* const kChild = ::testing::AddGlobalTestEnvironment(new KilledRuns::KilledJob(ExportJob));

TEST(KilledExport, LeavesTheWholeExportOrWhatWasThere)
{
    ASSERT_STRNE(CORDA_STRACE, "") << "the test needs strace (tools/install-deps installs it)";
    TestWorkDir dir(false);
    const wxString folder = dir.file("out");
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    for (const Kind& kind : kKinds) {
        const wxString path = folder + "/" + kind.file;
        for (bool named : {false, true}) {
            for (bool older : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + (named ? ", hidden names" : ", unnamed files") +
                             (older ? ", over an older export" : ", into an empty folder"));
                const auto prepare = [&] {
                    KilledRuns::Clear(folder);
                    if (older) {
                        ASSERT_TRUE(kind.write(OldRecord(), path).ok);
                    }
                };
                prepare();
                const KilledRuns::Snapshot before = KilledRuns::Take(folder);
                KilledRuns::Clear(folder);
                ASSERT_TRUE(kind.write(NewRecord(), path).ok);
                const KilledRuns::Snapshot after = KilledRuns::Take(folder);
                ASSERT_NE(before, after);

                const std::string job =
                    std::string(kind.name) + " " + (named ? "1" : "0") + " " + std::string(folder.utf8_str());
                const int killed = KilledRuns::EveryStep(job, prepare, [&](const std::string& where) {
                    ExportFiles::Recover(folder);
                    const KilledRuns::Snapshot now = KilledRuns::Take(folder);
                    EXPECT_TRUE(now == before || now == after)
                        << "killed at " << where << ", the folder holds " << KilledRuns::Names(now);
                });
                EXPECT_GT(killed, 0);
            }
        }
    }
}

} // namespace
