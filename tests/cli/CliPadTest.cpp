// corda-zor-cli's pad commands against the PAD emulator, reached through
// CORDA_PAD_LINK as the window reaches it, run as a process: what they print,
// the image archive of a download, the clock, the erase and its password, and
// the failures (no PAD, a PAD unplugged during the download, a held working
// folder).

#include "CliTesting.h"
#include "PadLinkFixture.h"
#include "TestWorkDir.h"
#include "WorkFolderLock.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

// Fixture giving each test a fresh working folder, which every run of the tool uses as its current
// folder and as HOME.
class CliPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory password of the installation settings.
        ASSERT_TRUE(wxFileName::Mkdir(work.file("Settings")));
        // SetUp runs before each test body, so each test starts with its own copy of the
        // installation settings; a failed copy stops the test before it starts.
        ASSERT_TRUE(wxCopyFile(StageDir() + "/Settings/installation.ini", work.file("Settings/installation.ini")));
    }

    CliRun cli(const std::vector<std::string>& args, CliOptions options = {})
    {
        // emplace leaves a HOME the caller already put in options.env as it is, since env is a
        // map.
        options.folder = work.path().ToStdString();
        options.env.emplace("HOME", work.path().ToStdString());
        return RunCli(args, options);
    }

    // Full paths of every file in PAD BIN, where downloads store their archives; the list is empty
    // when the folder was never made, so a test can count archives without creating it.
    wxArrayString archives() const
    {
        wxArrayString names;
        if (wxDir::Exists(work.file("PAD BIN")))
            wxDir::GetAllFiles(work.file("PAD BIN"), &names);
        return names;
    }

    TestWorkDir work;
};

TEST_F(CliPad, InfoAndClock)
{
    PadSimOptions options = EmulatedPad::demoOptions();
    // An hour behind: info then prints offsetSeconds -3600, and the check below matches its prefix
    // "-36".
    options.clockOffsetSeconds = -3600;
    EmulatedPad pad(options);
    ASSERT_TRUE(pad.started());
    CliRun run = cli({"pad", "info", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* part : {"\"serial\":\"31415926\"", "\"model\":\"semi-automatic\"", "\"memoryBytes\":1048576",
                             "\"state\":\"good\"", "\"language\":\"English (UK)\"", "\"offsetSeconds\":-36"})
        EXPECT_TRUE(Contains(run.out, part)) << part << "\n" << run.out;
    run = cli({"pad", "info"});
    EXPECT_TRUE(Contains(run.out, "Software version\t")) << run.out;

    run = cli({"pad", "clock", "--sync", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "The PAD's clock was set")) << run.err;
    // The clock is read a moment after it was set, so an offset one second either way is accepted
    // as well as 0.
    EXPECT_TRUE(Contains(run.out, "\"offsetSeconds\":0") || Contains(run.out, "\"offsetSeconds\":-1") ||
                Contains(run.out, "\"offsetSeconds\":1"))
        << run.out;
}

TEST_F(CliPad, DownloadArchivesTheImageAndListsTheIncidents)
{
    EmulatedPad pad(EmulatedPad::demoOptions());
    ASSERT_TRUE(pad.started());
    CliRun run = cli({"pad", "download"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "1\tPAD31415926120324093000\t")) << run.out;
    EXPECT_TRUE(Contains(run.err, "31415926_0.bin was saved in the PAD BIN folder")) << run.err;
    // Standard error here is a pipe, not a terminal, so it must hold no carriage-return progress
    // line.
    EXPECT_TRUE(run.err.find('\r') == std::string::npos) << "no progress line off a terminal";
    ASSERT_EQ(archives().size(), 1u);
    EXPECT_FALSE(wxDir::Exists(work.file("tmp-bins"))) << "the download's copy of the image is removed";
    // archives()[0] is a full path and holds a space (PAD BIN), hence the quotes; grep -q exits 0
    // only when the listing names log.bin.
    const std::string listing = "unzip -l '" + archives()[0].ToStdString() + "' | grep -q log.bin";
    EXPECT_EQ(std::system(listing.c_str()), 0);

    // With --out the image is written into the given folder, here the work folder itself, as
    // 31415926_0.bin.
    run = cli({"pad", "download", "--json", "--out", work.path().ToStdString()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "{\"number\":1,\"record\":\"PAD31415926120324093000\"")) << run.out;
    EXPECT_TRUE(wxFileName::FileExists(work.file("31415926_0.bin")));
}

TEST_F(CliPad, ProgressLineOnlyOnATerminal)
{
    EmulatedPad pad(EmulatedPad::demoOptions());
    ASSERT_TRUE(pad.started());
    // script(1) gives the tool a terminal for its standard error (and output).
    const std::string command = "script -qec \"'" CORDA_CLI "' pad download\" /dev/null";
    // The lambda is called at once and runs /bin/sh instead of the tool, so the arguments become
    // sh -c command; script then sends the tool's terminal output to its own standard output,
    // which is why the checks below read run.out.
    const CliRun run = cli({"-c", command}, [] {
        CliOptions shell;
        shell.program = "/bin/sh";
        return shell;
    }());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Contains(run.out, "\r")) << run.out;
    EXPECT_TRUE(Contains(run.out, "100%")) << run.out;
}

TEST_F(CliPad, Failures)
{
    struct Case {
        const char* what;
        bool pad;
        int unplugAfterBlocks;
        bool holdFolder;
        const char* err;
    };
    const Case cases[] = {
        {"no PAD", false, -1, false, "There was a problem communicating with the device."},
        {"unplugged during the download", true, 20, false, "There was a problem communicating with the device."},
        {"working folder held", true, -1, true, "Nothing has been changed."},
    };
    for (const Case& c : cases) {
        PadSimOptions options = EmulatedPad::demoOptions();
        options.faults.unplugAfterBlocks = c.unplugAfterBlocks;
        std::unique_ptr<EmulatedPad> pad;
        CliOptions env;
        // Without an emulator, CORDA_PAD_LINK names a socket path in the work folder where nothing
        // was created, so connecting fails.
        if (c.pad)
            pad = std::make_unique<EmulatedPad>(options);
        else
            env.env["CORDA_PAD_LINK"] = "unix:" + work.file("no-pad.sock").ToStdString();
        std::unique_ptr<WorkFolderLock> held;
        // The lock is held by this test process while the tool runs, so the tool finds the working
        // folder taken and must refuse before changing anything.
        if (c.holdFolder)
            held = std::make_unique<WorkFolderLock>(work.path());
        const CliRun run = cli({"pad", "download"}, env);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_TRUE(Contains(run.err, c.err)) << c.what << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.what << ": " << run.out;
        // No failure case may leave an archive behind in PAD BIN.
        EXPECT_TRUE(archives().empty()) << c.what;
    }
}

TEST_F(CliPad, EraseNeedsYesAndThePassword)
{
    EmulatedPad pad(EmulatedPad::demoOptions());
    ASSERT_TRUE(pad.started());
    struct Case {
        std::vector<std::string> args;
        const char* input;
        int status;
        const char* err;
        int erases; // completed erases after the run
    };
    // Every case runs against the same emulated PAD, and erases are counted over all of them, so
    // the one successful erase comes last; each earlier case expects the count still at 0. The
    // first case has no --yes and exits with status 2; the others that fail exit with 1.
    const Case cases[] = {
        {{"pad", "erase", "--password-fd", "0"}, "corda\n", 2, "give --yes to confirm", 0},
        {{"pad", "erase", "--yes", "--password-fd", "0"}, "wrong\n", 1, "Incorrect password entered", 0},
        {{"pad", "erase", "--yes", "--password-fd", "0"}, "", 1, "could not be read from file descriptor 0", 0},
        {{"pad", "erase", "--yes"}, "", 1, "no terminal to ask for the password", 0},
        {{"pad", "erase", "--yes", "--password-fd", "0"}, "corda\n", 0, "Events successfully erased", 1},
    };
    for (const Case& c : cases) {
        CliOptions options;
        options.input = c.input;
        const CliRun run = cli(c.args, options);
        EXPECT_EQ(run.status, c.status) << c.err << ": " << run.err;
        EXPECT_TRUE(Contains(run.err, c.err)) << c.err << ": " << run.err;
        // eraseCount is the emulator's running total, so the last case expects exactly 1.
        EXPECT_EQ(pad.device().eraseCount(), c.erases) << c.err;
    }
}

} // namespace
