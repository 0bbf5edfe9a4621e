// Where the program finds its shipped data and keeps the user's: in a build
// tree everything stays in the working directory; installed, the shipped data
// is found beside the executable and the user's data folder is made private
// and entered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "FileModes.h"
#include "InstallLayout.h"
#include "TestWorkDir.h"

namespace {

// Sets (or, with nullopt, unsets) one environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Puts the layout back to this test program's own (a build tree) afterwards.
struct ScopedLayout {
    explicit ScopedLayout(const wxString& executable) { InstallLayout::Detect(executable); }
    ~ScopedLayout() { InstallLayout::Detect(); }
};

} // namespace

// The user's data folder, from the environment.
TEST(InstallLayout, UserDataFolderFollowsTheEnvironment)
{
    using V = std::optional<std::string>;
    struct Case {
        const char* what;
        V workdir, xdg, home;
        std::string expected;
    } cases[] = {
        {"XDG_DATA_HOME set", V(), V("/x/data"), V("/home/u"), "/x/data/corda-zor"},
        {"XDG_DATA_HOME unset", V(), V(), V("/home/u"), "/home/u/.local/share/corda-zor"},
        {"XDG_DATA_HOME empty", V(), V(""), V("/home/u"), "/home/u/.local/share/corda-zor"},
        // A relative XDG_DATA_HOME is not valid and is ignored.
        {"XDG_DATA_HOME relative", V(), V("data"), V("/home/u"), "/home/u/.local/share/corda-zor"},
        // The developer's override wins over both.
        {"CORDA_WORKDIR set", V("/w/zor"), V("/x/data"), V("/home/u"), "/w/zor"},
        {"nothing set", V(), V(), V(), ""},
    };
    for (const Case& c : cases) {
        ScopedEnv workdir("CORDA_WORKDIR", c.workdir), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(InstallLayout::UserDataFolder().ToStdString(), c.expected) << c.what;
    }
}

// An installation is told by share/corda-zor/VeyOptions beside bin/; anything
// else (a build tree, a half-installed prefix) runs in the working directory.
TEST(InstallLayout, FindsTheInstallationBesideTheExecutable)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("usr/bin/corda-zor", "#!"));
    ASSERT_TRUE(dir.write("usr/share/corda-zor/VeyOptions/en_veyoptions.conf", "x"));
    ASSERT_TRUE(dir.write("half/bin/corda-zor", "#!"));
    ASSERT_TRUE(dir.write("half/share/corda-zor/Settings/installation.ini", "x"));
    ASSERT_TRUE(dir.write("build/bin/corda-zor", "#!"));

    const wxString shared = dir.file("usr/share/corda-zor");
    EXPECT_EQ(InstallLayout::SharedDataFolderOf(dir.file("usr/bin/corda-zor")), shared);
    EXPECT_EQ(InstallLayout::SharedDataFolderOf(dir.file("half/bin/corda-zor")), "");
    EXPECT_EQ(InstallLayout::SharedDataFolderOf(dir.file("build/bin/corda-zor")), "");

    {
        ScopedLayout installed(dir.file("usr/bin/corda-zor"));
        EXPECT_TRUE(InstallLayout::IsInstalled());
        EXPECT_EQ(InstallLayout::ShippedPath("VeyOptions"), shared + "/VeyOptions");
        EXPECT_EQ(InstallLayout::ShippedPath("Settings/installation.ini"), shared + "/Settings/installation.ini");
        EXPECT_EQ(InstallLayout::CatalogueFolder(), dir.file("usr/share/locale"));
    }
    // This test program lives in the build tree: the working directory's
    // folders, as tools/run and the tests use them.
    EXPECT_FALSE(InstallLayout::IsInstalled());
    EXPECT_EQ(InstallLayout::ShippedPath("VeyOptions"), "VeyOptions");
    EXPECT_EQ(InstallLayout::CatalogueFolder(), "Translation");
}

// The data folder is made with its missing parents, private whatever the
// umask, and becomes the working directory.
TEST(InstallLayout, EntersAPrivateUserDataFolder)
{
    PermissiveUmask umask0;
    TestWorkDir dir(false);
    ScopedEnv workdir("CORDA_WORKDIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", dir.path().ToStdString());

    wxString reason;
    ASSERT_TRUE(InstallLayout::EnterUserDataFolder(reason)) << reason;
    const wxString folder = dir.file(".local/share/corda-zor");
    EXPECT_EQ(wxGetCwd(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // A second start enters the same folder.
    ASSERT_EQ(::chdir(dir.path().fn_str()), 0);
    ASSERT_TRUE(InstallLayout::EnterUserDataFolder(reason)) << reason;
    EXPECT_EQ(wxGetCwd(), folder);
}

// What stands in the way is reported, and nothing is entered; these hold for
// root as well.
TEST(InstallLayout, SaysWhyTheUserDataFolderCannotBeEntered)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("data/corda-zor", "a file"));
    ASSERT_TRUE(dir.write("file", "x"));
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling").fn_str()), 0);
    using V = std::optional<std::string>;
    const auto in = [&dir](const char* name) { return V(dir.file(name).ToStdString()); };
    struct Case {
        const char* what;
        V workdir, xdg, home;
        const char* reason;
    } cases[] = {
        {"a file in the folder's place", V(), in("data"), V(), "Not a directory"},
        {"a file in a parent's place", V(), in("file/deeper"), V(), "Not a directory"},
        {"a dangling link in the folder's place", in("dangling"), V(), V(), "Not a directory"},
        {"no XDG_DATA_HOME and no HOME", V(), V(), V(), "Neither XDG_DATA_HOME nor HOME is set."},
    };
    for (const Case& c : cases) {
        ScopedEnv workdir("CORDA_WORKDIR", c.workdir), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        wxString reason;
        EXPECT_FALSE(InstallLayout::EnterUserDataFolder(reason)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        EXPECT_EQ(wxGetCwd(), dir.path()) << c.what;
    }
}
