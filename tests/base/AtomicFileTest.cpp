#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AtomicFile.h"
#include "TestWorkDir.h"

// A committed file replaces the old one whole; an abandoned one leaves it untouched.
TEST(AtomicFile, CommitReplacesAndDiscardKeeps)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("data.txt", "old"));
    {
        AtomicFile file("data.txt");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(wxString("new content")));
        EXPECT_EQ(dir.read("data.txt"), "old");
    }
    EXPECT_EQ(dir.read("data.txt"), "old");

    AtomicFile file("data.txt");
    ASSERT_TRUE(file.Write("12345", 5));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(dir.read("data.txt"), "12345");
    struct stat st;
    ASSERT_EQ(::stat("data.txt", &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u) << "user data files keep ordinary permissions";
}

// A target folder that does not exist: nothing is opened and Commit reports failure.
TEST(AtomicFile, MissingFolderFails)
{
    TestWorkDir dir(false);
    AtomicFile file("no/such/folder/x.bin");
    EXPECT_FALSE(file.IsOpened());
    EXPECT_FALSE(file.Write("a", 1));
    EXPECT_FALSE(file.Commit());
}
