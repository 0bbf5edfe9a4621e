// Private modes for the user's files and folders, and files read at start-up
// that are not what they should be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "AtomicFile.h"
#include "FileModes.h"
#include "TestWorkDir.h"
#include "UserFiles.h"
#include "WithoutWriteAccess.h"

// Even with umask 0, what the program creates for the user is the user's only.
TEST(UserFiles, PrivateModesWhateverTheUmask)
{
    PermissiveUmask umask0;
    TestWorkDir dir(false);
    ASSERT_TRUE(UserFiles::MakeFolder("PAD BIN"));
    ASSERT_TRUE(UserFiles::MakeFolder("Repository/deeper"));
    ASSERT_TRUE(AtomicFile::WriteWhole("PAD BIN/12345_0.bin", "PK", 2));
    ASSERT_TRUE(AtomicFile::WriteWhole("cache.db", "x", 1));
    // An older, readable file is replaced by a private one.
    ASSERT_TRUE(dir.write("cache.index", "old"));
    ASSERT_EQ(::chmod("cache.index", 0644), 0);
    ASSERT_TRUE(AtomicFile::WriteWhole("cache.index", "new", 3));
    const int fd = UserFiles::OpenRegular("langChoice.txt", O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    ::close(fd);

    for (const char* folder : {"PAD BIN", "Repository", "Repository/deeper"})
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    for (const char* file : {"PAD BIN/12345_0.bin", "cache.db", "cache.index", "langChoice.txt"})
        EXPECT_EQ(ModeOf(file), 0600u) << file;
}

// Only regular files are read, and never more than asked for.
TEST(UserFiles, ReadsOnlyRegularFilesWithinTheBound)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("small.txt", "German"));
    ASSERT_TRUE(dir.write("big.txt", std::string(100000, 'x')));
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    ASSERT_TRUE(wxFileName::Mkdir("folder"));
    ASSERT_EQ(::symlink("fifo", "link-to-fifo"), 0);

    std::string bytes;
    bool truncated = true;
    ASSERT_TRUE(UserFiles::ReadRegular("small.txt", 256, bytes, &truncated));
    EXPECT_EQ(bytes, "German");
    EXPECT_FALSE(truncated);
    ASSERT_TRUE(UserFiles::ReadRegular("big.txt", 256, bytes, &truncated));
    EXPECT_EQ(bytes, std::string(256, 'x'));
    EXPECT_TRUE(truncated);

    // None of these may block or be read: a FIFO nobody writes to, a link to
    // it, a folder, a device. Opened for writing, a FIFO without a reader must
    // not block either.
    for (const char* path : {"fifo", "link-to-fifo", "folder", "/dev/zero"}) {
        EXPECT_FALSE(UserFiles::ReadRegular(path, 256, bytes)) << path;
        EXPECT_EQ(UserFiles::OpenRegular(path, O_RDWR | O_CREAT), -1) << path;
        EXPECT_EQ(UserFiles::OpenRegular(path, O_WRONLY | O_TRUNC), -1) << path;
    }
    EXPECT_FALSE(UserFiles::ReadRegular("missing", 256, bytes));
}

TEST(UserFiles, WritableFolder)
{
    TestWorkDir dir(false);
    EXPECT_TRUE(UserFiles::CanCreateFilesIn("."));
    EXPECT_FALSE(UserFiles::CanCreateFilesIn("no-such-folder"));
    {
        WithoutWriteAccess readOnly(dir.path());
        EXPECT_FALSE(UserFiles::CanCreateFilesIn(dir.path()));
    }
    // The probe leaves nothing behind.
    wxArrayString left;
    EXPECT_EQ(wxDir::GetAllFiles(dir.path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 0u);
}
