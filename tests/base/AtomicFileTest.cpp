#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>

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
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "user data is the user's only";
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

// The temporary file of a write that never finished is removed at the next
// start; the file it was to replace and everything else stay.
TEST(AtomicFile, LeftoversOfAnInterruptedWrite)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("cache.db", "old"));
    // A process that ends in the middle of a write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile file("cache.db");
        file.Write("half of the ne", 14);
        ::_exit(file.IsOpened() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Names of the form "." + name + "." + six letters or digits are temporaries.
    const struct {
        const char* name;
        bool temporary;
    } names[] = {
        {".12345_0.bin.Ab3dE9", true},
        {".langChoice.txt.zzzzzz", true},
        {".x.000000", true},
        {"cache.index", false},
        {".cache.db", false},
        {".cache.db.tmp", false},
        {".cache.db.Ab3dE", false},
        {".cache.db.Ab3dE9x", false},
        {".cache.db.Ab-dE9", false},
        {"cache.db.Ab3dE9", false},
        {"..Ab3dE9", false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(AtomicFile::IsTemporaryName(n.name), n.temporary) << n.name;
        ASSERT_TRUE(dir.write(n.name, "x"));
    }
    // Of that form, but a folder and a link: not ours to remove.
    ASSERT_TRUE(wxFileName::Mkdir(dir.file(".folder.Ab3dE9")));
    ASSERT_EQ(::symlink("cache.index", ".link.Ab3dE9"), 0);

    EXPECT_EQ(AtomicFile::RemoveLeftovers(dir.path()), 4); // three above and the child's
    EXPECT_EQ(dir.read("cache.db"), "old");
    for (const auto& n : names)
        EXPECT_EQ(wxFileName::FileExists(dir.file(n.name)), !n.temporary) << n.name;
    EXPECT_TRUE(wxFileName::DirExists(dir.file(".folder.Ab3dE9")));
    struct stat st;
    EXPECT_EQ(::lstat(".link.Ab3dE9", &st), 0);
    EXPECT_EQ(AtomicFile::RemoveLeftovers(dir.file("no-such-folder")), 0);
}

// A second program starting while the first writes must not take the
// first's temporaries: only those of a program that has ended are leftovers.
TEST(AtomicFile, TemporariesOfALiveWriterStay)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("cache.db", "old"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile file("cache.db");
        file.Write("half of the ne", 14);
        ::write(ready[1], "r", 1);
        ::pause(); // until killed, still writing
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(AtomicFile::RemoveLeftovers(dir.path()), 0) << "a live writer's temporary was removed";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(AtomicFile::RemoveLeftovers(dir.path()), 1) << "the temporary of the killed writer";
    EXPECT_EQ(dir.read("cache.db"), "old");
    ::close(ready[0]);
    ::close(ready[1]);
}
