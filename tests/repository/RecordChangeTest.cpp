// Saving, importing and deleting records when the program is killed at any
// system call, when the disk fills at any write, and when two programs
// change the records of one working folder at once. The changes run in
// record_change_driver; strace's fault injection kills it before the Nth
// write, rename, unlink, link or flush, or makes every write from the Nth on
// fail with ENOSPC. After each run the next start (the driver's "start")
// must leave every record listed with all its files, or absent; a change
// reported done must be there; the patient's details must be kept; and the
// same change made again must then succeed.

#include "ArchiveTesting.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentImporterExporter.h"
#include "RecordStore.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>

using namespace ArchiveTesting;

namespace {

const char* const SystemCalls[] = {"write", "rename", "unlink", "link", "fsync", "syncfs", "mkdir"};
const int MaxSteps = 400;

struct Outcome {
    bool killed = false;
    bool injected = false;
    int status = -1;
};

class RecordChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordMaker maker(dir);
        IncidentCacheReader cache;
        // Two records to keep (or delete), two that travel in the archive.
        for (const char* name : {"OLD1", "OLD2", "NEW1", "NEW2"}) {
            ASSERT_TRUE(maker.save(name, name[0] == 'O' ? 2000 : 2500, name[3] == '2'));
            ASSERT_EQ(cache.addRecord(detailsOf(name, cache.getNextTypeNumber("Subject"), wxString("S") + name)),
                      IncidentCacheReader::ADD_OK);
        }
        ASSERT_EQ(cache.flushToFiles(), 1);
        {
            ScriptedUI ui;
            ui.chosen = dir.file("archive.zor");
            IncidentImporterExporter archives(cache);
            ASSERT_EQ(archives.exportRecords(nullptr, wxArrayString{2, std::vector<wxString>{"NEW1", "NEW2"}.data()})
                          .status,
                      IncidentImporterExporter::ExportResult::WRITTEN);
        }
        for (const char* name : {"NEW1", "NEW2"}) {
            RecordStore::DeleteResult gone = RecordStore::deleteRecords(cache, {cache.getDBLines()[size_t(cache.indexOf(name))]});
            ASSERT_TRUE(gone.done && gone.listWritten);
        }
        ASSERT_EQ(std::system(("mkdir -p " + shellQuoted(dir.file("template")) + " && cp -a Repository cache.db "
                               "cache.index test.conf " + shellQuoted(dir.file("template")))
                                  .c_str()),
                  0);
        expectedFrames = {{"OLD1", 2000}, {"OLD2", 2000}, {"NEW1", 2500}, {"NEW2", 2500}, {"FRESH", 3000}};
    }

    wxString work() const { return dir.file("work"); }

    void freshWork() const
    {
        const std::string w = shellQuoted(work());
        ASSERT_EQ(std::system(("rm -rf " + w + " && cp -a " + shellQuoted(dir.file("template")) + " " + w).c_str()),
                  0);
    }

    // Runs the driver in the work folder; inject is strace's injection, or empty.
    Outcome drive(const std::string& arguments, const std::string& inject = std::string()) const
    {
        std::string command;
        const wxString trace = dir.file("trace.txt");
        if (!inject.empty())
            command = "strace -qq -o " + shellQuoted(trace) + " -e trace=" +
                      inject.substr(0, inject.find(':')) + " -e inject=" + inject + " ";
        command += std::string(CORDA_CHANGE_DRIVER) + " " + shellQuoted(work()) + " " + arguments + " 2>/dev/null";
        const int rc = std::system(command.c_str());
        Outcome out;
        out.killed = (WIFSIGNALED(rc) && WTERMSIG(rc) == SIGKILL) || (WIFEXITED(rc) && WEXITSTATUS(rc) == 128 + SIGKILL);
        out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        out.injected = !inject.empty() && readFile(trace).find("INJECTED") != std::string::npos;
        return out;
    }

    // Every record is listed with all its files and loads whole, or is
    // absent with none of its files; no temporary and no journal is left.
    void expectConsistent(const std::string& what) const
    {
        IncidentCacheReader cache(work());
        EXPECT_FALSE(cache.isReadOnly()) << what;
        std::set<wxString> types;
        for (const CacheDBLineEntry& line : cache.getDBLines())
            EXPECT_TRUE(types.insert(line.getRecType()).second) << what << ": number given twice " << line.getRecType();
        VeyEventConfig codes(work() + "/test.conf");
        for (const auto& record : expectedFrames) {
            const wxString name = record.first;
            const bool listed = cache.indexOf(name) >= 0;
            int present = 0, any = 0;
            for (const char* ext : {".header", ".dat", ".evt"})
                present += wxFileExists(work() + "/Repository/" + name + ext);
            any = present + wxFileExists(work() + "/Repository/" + name + ".au");
            if (listed) {
                EXPECT_EQ(present, 3) << what << ": " << name << " listed without all its files";
                const wxString cwd = wxGetCwd();
                wxSetWorkingDirectory(work());
                Incident incident(codes, name);
                EXPECT_GE(incident.loadFromRepository(name), 0) << what << ": " << name;
                EXPECT_EQ(incident.ecgMemory().GetDataLen(), record.second) << what << ": " << name;
                wxSetWorkingDirectory(cwd);
                EXPECT_EQ(cache.getDBLines()[size_t(cache.indexOf(name))].getSurname(), "S" + name)
                    << what << ": " << name << " lost its details";
            } else {
                EXPECT_EQ(any, 0) << what << ": files of " << name << " left without its listing";
            }
        }
        for (const wxString& folder : {work(), work() + "/Repository"}) {
            wxDir d(folder);
            wxString name;
            for (bool more = d.IsOpened() && d.GetFirst(&name, ".*", wxDIR_FILES | wxDIR_HIDDEN); more;
                 more = d.GetNext(&name))
                ADD_FAILURE() << what << ": left behind " << folder << "/" << name;
        }
        EXPECT_FALSE(wxFileExists(work() + "/cache.journal")) << what;
    }

    bool listed(const wxString& name) const
    {
        IncidentCacheReader cache(work());
        return cache.indexOf(name) >= 0;
    }

    // Kills the change at each step of each kind of system call, then checks
    // the next start, and that the change then succeeds. Returns the kills.
    int killAtEveryStep(const std::string& change, const std::function<void(const std::string&)>& expectAfter)
    {
        int kills = 0;
        for (const char* call : SystemCalls) {
            for (int n = 1; n <= MaxSteps; ++n) {
                freshWork();
                const Outcome run = drive(change, std::string(call) + ":signal=KILL:when=" + std::to_string(n));
                const std::string what = change + ", killed before " + call + " #" + std::to_string(n);
                if (!run.killed) {
                    EXPECT_EQ(run.status, 0) << what << " (ran to its end)";
                    break;
                }
                ++kills;
                EXPECT_EQ(drive("start").status, 0) << what;
                expectConsistent(what + ", after the next start");
                EXPECT_NE(drive(change).status, 1) << what << ", done again";
                expectAfter(what + ", done again");
                expectConsistent(what + ", done again");
                if (::testing::Test::HasFailure())
                    return kills;
            }
        }
        return kills;
    }

    // Makes every write from the Nth on fail (a disk that fills), then checks
    // that a change reported done is whole, the next start, and a retry.
    int fillDiskAtEveryWrite(const std::string& change, const std::function<void(const std::string&)>& expectAfter)
    {
        int runs = 0;
        for (int n = 1; n <= MaxSteps; ++n) {
            freshWork();
            const Outcome run = drive(change, "write:error=ENOSPC:when=" + std::to_string(n) + "+");
            const std::string what = change + ", disk full from write #" + std::to_string(n);
            ++runs;
            EXPECT_FALSE(run.killed) << what;
            expectConsistent(what);
            if (run.status == 0)
                expectAfter(what + ", reported done");
            EXPECT_EQ(drive("start").status, 0) << what;
            expectConsistent(what + ", after the next start");
            EXPECT_NE(drive(change).status, 1) << what << ", done again";
            expectAfter(what + ", done again");
            if (!run.injected || ::testing::Test::HasFailure())
                break;
        }
        return runs;
    }

    TestWorkDir dir{false};
    std::map<wxString, size_t> expectedFrames;
};

} // namespace

TEST_F(RecordChangeTest, SaveSurvivesAKillAtEveryStep)
{
    const auto saved = [this](const std::string& what) { EXPECT_TRUE(listed("FRESH")) << what; };
    const int kills = killAtEveryStep("save FRESH SFRESH", saved);
    EXPECT_GT(kills, 10);
    std::cout << "save: killed at " << kills << " steps\n";
}

TEST_F(RecordChangeTest, ImportSurvivesAKillAtEveryStep)
{
    const auto imported = [this](const std::string& what) {
        EXPECT_TRUE(listed("NEW1") && listed("NEW2")) << what;
    };
    const int kills = killAtEveryStep("import " + shellQuoted(dir.file("archive.zor")), imported);
    EXPECT_GT(kills, 10);
    std::cout << "import: killed at " << kills << " steps\n";
}

TEST_F(RecordChangeTest, DeleteSurvivesAKillAtEveryStep)
{
    const auto deleted = [this](const std::string& what) {
        EXPECT_FALSE(listed("OLD1") || listed("OLD2")) << what;
    };
    const int kills = killAtEveryStep("delete OLD1 OLD2", deleted);
    EXPECT_GT(kills, 5);
    std::cout << "delete: killed at " << kills << " steps\n";
}

TEST_F(RecordChangeTest, ChangesSurviveADiskThatFills)
{
    struct Case {
        std::string change;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"save FRESH SFRESH", [this] { return listed("FRESH"); }},
        {"import " + shellQuoted(dir.file("archive.zor")), [this] { return listed("NEW1") && listed("NEW2"); }},
        {"delete OLD1 OLD2", [this] { return !listed("OLD1") && !listed("OLD2"); }},
    };
    for (const Case& c : cases) {
        const int runs = fillDiskAtEveryWrite(c.change, [&](const std::string& what) { EXPECT_TRUE(c.done()) << what; });
        std::cout << c.change << ": disk filled at " << runs << " writes\n";
    }
}

// Two programs in one working folder: every record each saves is listed
// once, with its own number, and a deletion beside saves stays deleted.
TEST_F(RecordChangeTest, TwoProgramsKeepEachOthersRecords)
{
    freshWork();
    const std::string driver = std::string(CORDA_CHANGE_DRIVER) + " " + shellQuoted(work());
    const std::string both = "( " + driver + " saves A 15 & " + driver + " saves B 15 & " + driver +
                             " delete OLD1 & " + driver + " start & wait )";
    ASSERT_EQ(std::system(both.c_str()), 0);
    IncidentCacheReader cache(work());
    std::set<wxString> types;
    for (const CacheDBLineEntry& line : cache.getDBLines())
        EXPECT_TRUE(types.insert(line.getRecType()).second) << "number given twice: " << line.getRecType();
    for (int i = 1; i <= 15; ++i)
        for (const char* prefix : {"A", "B"}) {
            const wxString name = wxString::Format("%s%d", prefix, i);
            EXPECT_GE(cache.indexOf(name), 0) << name << " lost";
            EXPECT_TRUE(wxFileExists(work() + "/Repository/" + name + ".header")) << name;
        }
    EXPECT_LT(cache.indexOf("OLD1"), 0) << "a deleted record came back";
    EXPECT_FALSE(wxFileExists(work() + "/Repository/OLD1.header"));
    EXPECT_GE(cache.indexOf("OLD2"), 0);
    EXPECT_EQ(cache.getDBLines().size(), 31u);
}
