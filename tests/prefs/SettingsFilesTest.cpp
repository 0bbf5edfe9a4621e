// The installation settings file.
#include "InstallationSettings.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>

#include <wx/init.h>

namespace {

// The fixture sets up wxWidgets and a working folder for each test; a default-constructed
// InstallationSettings reads Settings/installation.ini in that folder.
class SettingsFilesTest : public ::testing::Test {
protected:
    wxInitializer m_init;
    TestWorkDir m_dir{false};
};

} // namespace

TEST_F(SettingsFilesTest, InstallationSettingsAreReadFromTheFile)
{
    // The file is not written yet, so the object reports itself as not loaded and every getter
    // gives an empty string.
    InstallationSettings none;
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_TRUE(none.GetFactoryPassword().empty());
    EXPECT_TRUE(none.GetUpdatePage().empty());

    // The line starting with ';' is ignored; the password keeps its inner space, while the spaces
    // around the update address are trimmed.
    ASSERT_TRUE(m_dir.write("Settings/installation.ini",
                            "; comment\n[Password]\nFactoryDefault=Pass Wort\n"
                            "[Addresses]\nUpdateInformationPage= http://u.example/a \n"
                            "DownloadPage=http://d.example/\nManualPage=http://m.example/\n"
                            "[Support]\nEmail=help@x.example\n"));
    // Constructed after the write, because the file is read when the object is made.
    InstallationSettings settings;
    EXPECT_TRUE(settings.IsLoaded());
    EXPECT_EQ(settings.GetFactoryPassword(), "Pass Wort");
    EXPECT_EQ(settings.GetUpdatePage(), "http://u.example/a");
    EXPECT_EQ(settings.GetDownloadPage(), "http://d.example/");
    EXPECT_EQ(settings.GetManualPage(), "http://m.example/");
    EXPECT_EQ(settings.GetSupportEmail(), "help@x.example");
}

TEST_F(SettingsFilesTest, ShippedInstallationFileIsComplete)
{
    // The path constructor reads the given file instead; here it is the one shipped in the source
    // tree.
    InstallationSettings shipped(SourceDir() + "/data/Settings/installation.ini");
    ASSERT_TRUE(shipped.IsLoaded());
    EXPECT_EQ(shipped.GetFactoryPassword(), "corda"); // the documented demo password
    // The demonstration's addresses are placeholders: no update check is
    // made, so the first start looks no name up.
    EXPECT_EQ(shipped.GetUpdatePage(), "");
    for (const wxString& address : {shipped.GetDownloadPage(), shipped.GetManualPage()})
        EXPECT_TRUE(address.StartsWith("http://")) << address;
    EXPECT_TRUE(shipped.GetSupportEmail().Contains("@"));
}
