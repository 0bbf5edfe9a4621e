// Start-up never hangs and never starts silently broken: files that are not
// what they should be, a catalogue without entries, a working directory that
// cannot be written, temporary files of interrupted writes and ECG cache
// files of runs that ended without removing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include "MessageBoxTesting.h"
#include <wx/testing.h>

#include "Incident.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"
#include "WithoutWriteAccess.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

using Frame = wxCordaMainFrm;

// Answers a message box with OK after checking its caption and that its text
// holds a part.
class ExpectMessageWith : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    ExpectMessageWith(const wxString& caption, const wxString& part) : m_caption(caption), m_part(part) {}

protected:
    int OnInvoked(wxGenericMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), m_caption);
        EXPECT_NE(dlg->GetMessage().Find(m_part), wxNOT_FOUND) << dlg->GetMessage().utf8_str().data();
        return wxID_OK;
    }

private:
    wxString m_caption, m_part;
};

} // namespace

// FIFOs in place of the files read or written at start-up: the window comes
// up in English with no log instead of waiting for a writer or reader that
// never comes. CTest's time-out catches a start that would hang.
TEST(StartupSafety, FifosInPlaceOfStartupFiles)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    TestWorkDir dir;
    for (const char* name : {"langChoice.txt", "logFile.txt", "Settings/installation.ini"}) {
        ASSERT_TRUE(wxFileName::Mkdir(wxFileName(dir.file(name)).GetPath(), 0777, wxPATH_MKDIR_FULL));
        ASSERT_EQ(::mkfifo(dir.file(name).fn_str(), 0600), 0) << name;
    }
    wxLocale locale;
    const wxString forced = wxCordaMainFrmApp::setUpLanguage(locale);
    EXPECT_EQ(forced, "");
    Frame* frame = wxCordaMainFrmApp::createMainWindow("en");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Welcome to Corda ZOR");
    delete frame;
    struct stat st;
    ASSERT_EQ(::lstat(dir.file("langChoice.txt").fn_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

// A catalogue without a single event entry cannot decode anything: the start
// ends as for a missing or unreadable catalogue, before any window exists.
TEST(StartupSafety, CatalogueWithoutEntriesEndsTheStart)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    std::mt19937 random(20240601);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"comments and blank lines", "#\t$Revision: 1.42 $\n# codes\n\n\n"},
        {"random bytes", noise},
        {"lines of the wrong shape", "event\t1\tEV_X\n\t\t\t\nnot\ta\tcatalogue\n"},
    };
    for (const auto& c : cases) {
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("VeyOptions/en_veyoptions.conf", c.content));
        EXPECT_THROW(new Frame(nullptr, "en"), CatalogueError) << c.what;
    }
}

// Nothing can be saved in a read-only working directory: the user is told
// once, when the window comes up, and the program goes on.
TEST(StartupSafety, ReadOnlyWorkingDirectoryIsReported)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    TestWorkDir dir;
    Frame* frame = nullptr;
    {
        WithoutWriteAccess readOnly(dir.path());
        wxTEST_DIALOG(frame = wxCordaMainFrmApp::createMainWindow("en"),
                      ExpectMessageWith("Warning", "cannot save anything in its working folder"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
        delete frame;
    }
    // A writable one: no message (an unexpected one fails the test).
    frame = wxCordaMainFrmApp::createMainWindow("en");
    ASSERT_NE(frame, nullptr);
    delete frame;
}

// Temporary files of writes a previous run could not finish are removed, in
// the folders where the user's data is written; everything else stays.
TEST(StartupSafety, TemporariesOfInterruptedWritesAreRemoved)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    TestWorkDir dir;
    const struct {
        const char* path;
        bool removed;
    } files[] = {
        {".cache.db.Qx81Zt", true},
        {".langChoice.txt.a1b2c3", true},
        {"PAD BIN/.12345_0.bin.Zz9Aa0", true},
        {"Repository/.PAD1234.dat.k3J9mQ", true},
        {"cache.db", false},
        {"PAD BIN/12345_0.bin", false},
        {".cache.db.tmp", false},
        {"CordaImages/.brenlow.bmp.Qx81Zt", false}, // not a folder of the user's data
    };
    for (const auto& f : files)
        ASSERT_TRUE(dir.write(f.path, "x")) << f.path;
    auto* frame = new Frame(nullptr, "en");
    // Those in "Repository" go once the window has been drawn.
    frame->Show();
    for (int i = 0; i < 500 && wxFileName::FileExists(dir.file("Repository/.PAD1234.dat.k3J9mQ")); ++i) {
        wxTheApp->Yield();
        wxMilliSleep(10);
    }
    delete frame;
    for (const auto& f : files)
        EXPECT_EQ(wxFileName::FileExists(dir.file(f.path)), !f.removed) << f.path;
    EXPECT_NE(dir.read("logFile.txt").find("Removed PAD BIN/.12345_0.bin.Zz9Aa0"), std::string::npos)
        << dir.read("logFile.txt");
}

// The filtered ECG of incidents that a run which crashed or was killed had
// open is removed at the next start; a file an open incident holds (here one
// of this process) stays, and so does anything that is not a regular file.
TEST(StartupSafety, EcgCacheFilesOfEndedRunsAreRemoved)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    TestWorkDir dir;
    ASSERT_TRUE(dir.write("PAD12345678120315093005_ecg.sig", std::string(4000, '\x01')));
    ASSERT_TRUE(dir.write("notes.txt", "x"));
    ASSERT_EQ(::symlink("notes.txt", dir.file("link_ecg.sig").fn_str()), 0);
    VeyEventConfig codes(dir.file("VeyOptions/en_veyoptions.conf"));
    Incident held(codes, "PAD12345678120316101500");
    for (int i = 0; i < 1000; ++i)
        held.ecgMemory().AppendByte(static_cast<char>(i));
    ASSERT_EQ(held.filterEcgData(), 0);

    auto* frame = new Frame(nullptr, "en");
    delete frame;
    EXPECT_FALSE(wxFileName::Exists(dir.file("PAD12345678120315093005_ecg.sig")));
    EXPECT_TRUE(wxFileName::FileExists(dir.file(held.ecgCacheFileName()))) << "held by an open incident";
    EXPECT_TRUE(wxFileName::Exists(dir.file("link_ecg.sig"), wxFILE_EXISTS_SYMLINK));
    EXPECT_TRUE(wxFileName::FileExists(dir.file("notes.txt")));
    EXPECT_NE(dir.read("logFile.txt").find("Removed ./PAD12345678120315093005_ecg.sig"), std::string::npos)
        << dir.read("logFile.txt");
}
