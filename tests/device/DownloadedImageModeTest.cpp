// The downloaded memory image holds patients' data: its folder and file are
// the user's only, whatever the umask.
#include "PadLinkFixture.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace {

mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return ::stat(path.fn_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(DownloadedImage, PrivateWithPermissiveUmask)
{
    TestWorkDir dir(false);
    const mode_t old = ::umask(0);
    EmulatedPad pad(EmulatedPad::demoOptions(1));
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    RecordingProgress progress;
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_1MB);
    const bool downloaded = link->download(buffer.data(), &progress, false);
    ::umask(old);
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(ModeOf(KVLPAD::GetTmpDir()), 0700u);
    EXPECT_EQ(ModeOf(link->getImageFileName()), 0600u);
}

} // namespace
