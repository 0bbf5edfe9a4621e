// The tests' working folders: a folder that cannot be made fails the test
// instead of leaving it in the folder it was started in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <wx/filefn.h>

#include "TestWorkDir.h"

TEST(TestWorkDir, AFolderThatCannotBeMadeIsAFailure)
{
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    const wxString before = wxGetCwd();
    setenv("TMPDIR", "/proc", 1); // a folder in which not even root can make one
    EXPECT_THROW(TestWorkDir dir, std::runtime_error);
    if (old)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(wxGetCwd(), before);

    TestWorkDir dir(false);
    EXPECT_FALSE(dir.path().empty());
    EXPECT_NE(wxGetCwd(), before);
}
