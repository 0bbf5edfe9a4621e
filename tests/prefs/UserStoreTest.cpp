// The per-user settings file, which holds the password hash, is the user's only.
#include "Prefs.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/init.h>

namespace {

mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return ::stat(path.fn_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The home folder is a temporary one and the umask permissive for the test's
// lifetime.
class UserStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        m_home = home ? home : "";
        ::setenv("HOME", m_dir.path().c_str(), 1);
        m_umask = ::umask(0);
    }
    void TearDown() override
    {
        ::umask(m_umask);
        ::setenv("HOME", m_home.c_str(), 1);
    }
    wxInitializer m_init;
    TestWorkDir m_dir{false};
    std::string m_home;
    mode_t m_umask = 022;
};

} // namespace

TEST_F(UserStoreTest, NewFileIsPrivate)
{
    std::unique_ptr<wxFileConfig> store(Prefs::CreateUserStore("CordaZOR"));
    Prefs prefs(store.get(), "corda");
    ASSERT_TRUE(prefs.setPassword("secret"));
    store.reset();
    ASSERT_TRUE(wxFileExists(m_dir.file(".CordaZOR")));
    EXPECT_EQ(ModeOf(m_dir.file(".CordaZOR")), 0600u);
}

// A file left readable by an earlier version is made private and keeps its content.
TEST_F(UserStoreTest, ReadableFileIsMadePrivate)
{
    ASSERT_TRUE(m_dir.write(".CordaZOR", "AutoUpdate=0\n"));
    ASSERT_EQ(::chmod(m_dir.file(".CordaZOR").fn_str(), 0644), 0);
    std::unique_ptr<wxFileConfig> store(Prefs::CreateUserStore("CordaZOR"));
    EXPECT_EQ(ModeOf(m_dir.file(".CordaZOR")), 0600u);
    EXPECT_FALSE(store->ReadBool("AutoUpdate", true));
    store->Write("AutoUpdate", true);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(ModeOf(m_dir.file(".CordaZOR")), 0600u);
}
