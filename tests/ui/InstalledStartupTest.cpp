// The start of an installed program (bin/corda-zor with share/corda-zor
// beside it): it works in the user's data folder, whatever folder it was
// started from, and takes its shipped data from the installation; a data
// folder that cannot be made is reported in the system's language and the
// program does not start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include "MessageBoxTesting.h"
#include <wx/testing.h>

#include "InstallLayout.h"
#include "InstallationSettings.h"
#include "TestWorkDir.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

// A scratch installation and home: <scratch>/usr/{bin,share/corda-zor,share/locale}
// with the staged catalogues and settings, and <scratch>/home, <scratch>/start.
class InstalledStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.write("usr/bin/corda-zor", "#!"));
        ASSERT_TRUE(m_dir.write("usr/share/corda-zor/Settings/installation.ini",
                                "[Password]\nFactoryDefault=installed\n"));
        for (const char* file : {"VeyOptions/en_veyoptions.conf", "VeyOptions/de_veyoptions.conf"})
            ASSERT_TRUE(copy(StageDir() + "/" + file, "usr/share/corda-zor/" + wxString(file)));
        ASSERT_TRUE(copy(StageDir() + "/Translation/de/LC_MESSAGES/zormsgs.mo",
                         "usr/share/locale/de/LC_MESSAGES/zormsgs.mo"));
        ASSERT_TRUE(wxFileName::Mkdir(m_dir.file("start"), 0700, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxSetWorkingDirectory(m_dir.file("start")));
        unsetenv("CORDA_WORKDIR");
        if (const char* home = std::getenv("HOME"))
            m_home = home;
        setenv("HOME", m_dir.file("home").utf8_str().data(), 1);
        InstallLayout::Detect(m_dir.file("usr/bin/corda-zor"));
    }
    void TearDown() override
    {
        InstallLayout::Detect(); // this test program's own: a build tree
        unsetenv("XDG_DATA_HOME");
        setenv("HOME", m_home.c_str(), 1);
    }

    bool copy(const wxString& from, const wxString& to) const
    {
        return wxFileName::Mkdir(wxFileName(m_dir.file(to)).GetPath(), 0777, wxPATH_MKDIR_FULL) &&
               wxCopyFile(from, m_dir.file(to));
    }

    TestWorkDir m_dir{false};
    std::string m_home;
};

} // namespace

// The data folder becomes the working directory; the catalogue and the
// installation settings come from the installation, not from there.
TEST_F(InstalledStartup, WorksInTheUserDataFolderWithTheInstallationsData)
{
    setenv("XDG_DATA_HOME", m_dir.file("data").utf8_str().data(), 1);
    ASSERT_TRUE(wxCordaMainFrmApp::enterUserDataFolder());
    EXPECT_EQ(wxGetCwd(), m_dir.file("data/corda-zor"));

    EXPECT_EQ(wxCordaMainFrm::findVeyOptionsFor("de"), m_dir.file("usr/share/corda-zor/VeyOptions/de_veyoptions.conf"));
    EXPECT_EQ(wxCordaMainFrm::findVeyOptionsFor("it"), m_dir.file("usr/share/corda-zor/VeyOptions/en_veyoptions.conf"));
    EXPECT_EQ(InstallationSettings().GetFactoryPassword(), "installed");
    EXPECT_EQ(InstallLayout::CatalogueFolder(), m_dir.file("usr/share/locale"));
}

// A file where the data folder should be: one message naming the folder and
// the reason, in the system's language from the installation's catalogue; the
// program does not start and has entered nothing.
TEST_F(InstalledStartup, ReportsADataFolderThatCannotBeMade)
{
    ASSERT_TRUE(m_dir.write("blocked", "a file"));
    setenv("XDG_DATA_HOME", m_dir.file("blocked").utf8_str().data(), 1);
    const char* oldLang = std::getenv("LANGUAGE");
    const std::string savedLang = oldLang ? oldLang : "";
    setenv("LANGUAGE", "de", 1);

    class ExpectReport : public wxExpectModalBase<wxGenericMessageDialog> {
    public:
        explicit ExpectReport(const wxString& folder) : m_folder(folder) {}

    protected:
        int OnInvoked(wxGenericMessageDialog* box) const override
        {
            const wxString text = box->GetMessage();
            EXPECT_TRUE(text.StartsWith("Corda ZOR kann seinen Datenordner nicht anlegen")) << text.utf8_str().data();
            EXPECT_NE(text.Find(m_folder), wxNOT_FOUND) << text.utf8_str().data();
            EXPECT_NE(text.Find("Not a directory"), wxNOT_FOUND) << text.utf8_str().data();
            EXPECT_TRUE(box->GetMessageDialogStyle() & wxICON_ERROR);
            return wxID_OK;
        }

    private:
        wxString m_folder;
    };
    bool entered = true;
    wxTEST_DIALOG(entered = wxCordaMainFrmApp::enterUserDataFolder(),
                  ExpectReport(m_dir.file("blocked/corda-zor")));
    if (oldLang)
        setenv("LANGUAGE", savedLang.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    EXPECT_FALSE(entered);
    EXPECT_EQ(wxGetCwd(), m_dir.file("start"));
}
