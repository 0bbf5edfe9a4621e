// Files put in place by StagedFiles (a saved or imported record) are the
// user's only, whatever the umask: they hold patients' recordings.

#include "FileModes.h"
#include "StagedFiles.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(StagedFiles, PrivateModeWhateverTheUmask)
{
    PermissiveUmask umask0;
    TestWorkDir dir(false);
    // An older, readable file of the same name is replaced by a private one.
    ASSERT_TRUE(dir.write("Repository/R.evt", "old"));
    ASSERT_EQ(::chmod(dir.file("Repository/R.evt").fn_str(), 0644), 0);
    for (StagedFiles::Flush flush : {StagedFiles::EACH_FILE, StagedFiles::FILE_SYSTEM}) {
        StagedFiles staged(dir.file("Repository"));
        for (const char* name : {"R.dat", "R.evt", "R.header"}) {
            wxFile* file = staged.create(name);
            ASSERT_NE(file, nullptr) << name;
            ASSERT_TRUE(file->Write("x", 1));
        }
        ASSERT_TRUE(staged.commit(flush));
        for (const char* name : {"R.dat", "R.evt", "R.header"})
            EXPECT_EQ(ModeOf(dir.file(wxString("Repository/") + name)), 0600u) << name << " flush " << int(flush);
    }
}
