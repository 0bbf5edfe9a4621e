// The ECG cache file of an open incident: private to the user whatever the
// umask, held while the incident lives, and removed at the next start when
// the process that wrote it ended without removing it, but never while a
// live process (or a forked child of it) still holds it.

#include "EcgCacheFile.h"
#include "FileModes.h"
#include "Incident.h"
#include "PadImageBuilder.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/file.h>
#include <wx/filename.h>

namespace {

class EcgCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.write("test.conf", PadImage::TestCatalogue()));
        codes = std::make_unique<VeyEventConfig>(dir.file("test.conf"));
        ASSERT_TRUE(codes->didInitialise());
    }
    // An incident whose filtered ECG is in "<name>_ecg.sig".
    std::unique_ptr<Incident> filtered(const wxString& name) const
    {
        auto incident = std::make_unique<Incident>(*codes, name);
        for (int i = 0; i < 400; ++i)
            incident->ecgMemory().AppendByte(static_cast<char>(i));
        EXPECT_EQ(incident->filterEcgData(), 0);
        return incident;
    }
    bool exists(const char* name) const
    {
        struct stat st;
        return ::lstat(dir.file(name).fn_str(), &st) == 0;
    }

    TestWorkDir dir{false};
    std::unique_ptr<VeyEventConfig> codes;
};

// How the process that wrote a cache file is doing when the next start looks.
enum class Writer {
    Killed,     // killed while the incident was open
    Alive,      // still running with the incident open
    ChildAlive, // killed, but a child it forked meanwhile still runs
};

// A process that runs write() (which leaves an incident open) and waits to
// be killed, with, when asked, a forked child that inherits its descriptors
// and waits as well.
class WriterProcess {
public:
    WriterProcess(const std::function<void()>& write, bool forkChild)
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            write();
            pid_t ids[2] = {::getpid(), -1};
            if (forkChild) {
                int ready[2];
                if (::pipe(ready) != 0)
                    ::_exit(1);
                ids[1] = ::fork();
                if (ids[1] == 0) {
                    if (::write(ready[1], "+", 1) != 1)
                        ::_exit(1);
                    WaitToBeKilled();
                }
                char c;
                if (ids[1] < 0 || ::read(ready[0], &c, 1) != 1)
                    ::_exit(1);
            }
            if (::write(report[1], ids, sizeof ids) != sizeof ids)
                ::_exit(1);
            WaitToBeKilled();
        }
        ::close(report[1]);
        pid_t ids[2] = {-1, -1};
        if (pid > 0 && ::read(report[0], ids, sizeof ids) == sizeof ids) {
            m_writer = ids[0];
            m_child = ids[1];
        } else if (pid > 0) {
            m_writer = pid;
            Kill(m_writer);
        }
        ::close(report[0]);
    }
    ~WriterProcess()
    {
        Kill(m_child);
        Kill(m_writer);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool ok() const { return m_writer > 0; }
    void KillWriter() { Kill(m_writer); }

private:
    [[noreturn]] static void WaitToBeKilled()
    {
        for (;;)
            ::pause();
    }
    // The child of a killed writer is this program's to reap (it is their
    // subreaper); once reaped, a process holds no descriptor any more.
    static void Kill(pid_t& pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    pid_t m_writer = -1;
    pid_t m_child = -1;
};

} // namespace

TEST_F(EcgCacheFileTest, PrivateWhateverTheUmask)
{
    for (const mode_t mask : {0000, 0022, 0077, 0277}) {
        // A file left readable by an earlier version gives way to a private one.
        ASSERT_TRUE(dir.write("old_ecg.sig", "0123"));
        ASSERT_EQ(::chmod(dir.file("old_ecg.sig").fn_str(), 0644), 0);
        const mode_t previous = ::umask(mask);
        {
            auto incident = filtered("rec");
            EXPECT_EQ(ModeOf(dir.file("rec_ecg.sig")), 0600u) << std::oct << mask;
            auto old = filtered("old");
            EXPECT_EQ(ModeOf(dir.file("old_ecg.sig")), 0600u) << std::oct << mask;
            EXPECT_EQ(dir.read("old_ecg.sig").size(), 312u * 4) << std::oct << mask;
        }
        ::umask(previous);
        EXPECT_FALSE(exists("rec_ecg.sig")) << "removed with its incident";
    }
}

// At the next start only the files of writers that are gone are removed.
TEST_F(EcgCacheFileTest, LeftoversOfEndedProcessesAreRemoved)
{
    // The child of a killed writer becomes this program's child.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const struct {
        const char* what;
        Writer writer;
        bool removed;
    } cases[] = {
        {"killed", Writer::Killed, true},
        {"alive", Writer::Alive, false},
        {"forked child alive", Writer::ChildAlive, false},
    };
    for (const auto& c : cases) {
        auto process = std::make_unique<WriterProcess>([this] { filtered("PAD1234").release(); },
                                                       c.writer == Writer::ChildAlive);
        ASSERT_TRUE(process->ok()) << c.what;
        if (c.writer != Writer::Alive)
            process->KillWriter();
        ASSERT_TRUE(exists("PAD1234_ecg.sig")) << c.what << ": written and never removed by its writer";
        EXPECT_EQ(EcgCacheFile::RemoveLeftovers(dir.path()), c.removed ? 1 : 0) << c.what;
        EXPECT_EQ(exists("PAD1234_ecg.sig"), !c.removed) << c.what;
        // A file kept goes at the first start after its holders ended.
        process.reset();
        EXPECT_EQ(EcgCacheFile::RemoveLeftovers(dir.path()), c.removed ? 0 : 1) << c.what;
        EXPECT_FALSE(exists("PAD1234_ecg.sig")) << c.what;
    }
}

// Only regular files of that name that nobody holds are removed: no link is
// followed or removed, and a file this process holds stays as well.
TEST_F(EcgCacheFileTest, OnlyUnheldRegularFilesAreRemoved)
{
    ASSERT_TRUE(dir.write("target.txt", "not a cache file"));
    ASSERT_TRUE(dir.write("PAD1_ecg.sig", "left over"));
    ASSERT_TRUE(dir.write("notes_ecg.sig.txt", "x"));
    ASSERT_TRUE(dir.write("sub/PAD3_ecg.sig", "x"));
    ASSERT_EQ(::symlink("target.txt", dir.file("link_ecg.sig").fn_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling_ecg.sig").fn_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo_ecg.sig").fn_str(), 0600), 0);
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("folder_ecg.sig")));
    auto held = filtered("PAD2");

    EXPECT_EQ(EcgCacheFile::RemoveLeftovers(dir.path()), 1);
    const struct {
        const char* name;
        bool kept;
    } files[] = {
        {"PAD1_ecg.sig", false},     {"PAD2_ecg.sig", true},    {"notes_ecg.sig.txt", true},
        {"sub/PAD3_ecg.sig", true},  {"link_ecg.sig", true},    {"dangling_ecg.sig", true},
        {"fifo_ecg.sig", true},      {"folder_ecg.sig", true},  {"target.txt", true},
    };
    for (const auto& f : files)
        EXPECT_EQ(exists(f.name), f.kept) << f.name;
    EXPECT_EQ(dir.read("target.txt"), "not a cache file");
}

// Two incidents of one record name (two windows, or two running programs):
// the second gets a file of its own and the first keeps its data.
TEST_F(EcgCacheFileTest, SecondWriterOfANameLeavesTheFirstItsFile)
{
    auto first = filtered("rec");
    wxFile reader(dir.file("rec_ecg.sig"));
    ASSERT_TRUE(reader.IsOpened());
    auto second = std::make_unique<Incident>(*codes, "rec");
    for (int i = 0; i < 100; ++i)
        second->ecgMemory().AppendByte('\x10');
    ASSERT_EQ(second->filterEcgData(), 0);
    EXPECT_EQ(dir.read("rec_ecg.sig").size(), 12u * 4);
    EXPECT_EQ(reader.Length(), 312 * 4) << "the first file keeps its data";
    first.reset();
    EXPECT_TRUE(exists("rec_ecg.sig")) << "the first incident leaves the second's file alone";
    second.reset();
    EXPECT_FALSE(exists("rec_ecg.sig"));
}
