// Memory download (fast and older protocols), the image file and CleanUp.
#include "PadLinkFixture.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// Copies a string's bytes into a vector, so file contents can be compared with the download buffer
// element by element.
std::vector<unsigned char> bytesOf(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

TEST(KVLPADDownload, WholeImageInBufferAndFile)
{
    struct Case {
        const char* what;
        int memoryMiB;
        bool olderProtocol;
        size_t bytes;
        int progressEnd;
    };
    // Each protocol's blocks add up to the whole memory: 1,024 + 264 × 3,968 = 1,048,576; 2 ×
    // 1,024 + 528 × 3,968 = 2,097,152; and 256 + 2,730 × 384 = 1,048,576.
    const Case cases[] = {
        // Fast protocol: 1,024 + 264 x 3,968 bytes.
        {"fast 1 MiB", 1, false, KVLPAD::MEMORY_SIZE_1MB, 106},
        // Fast protocol, 2 MiB: two 1,024-byte blocks, then 528 blocks.
        {"fast 2 MiB", 2, false, KVLPAD::MEMORY_SIZE_2MB, 207},
        // A PAD without the fast protocol: 256 + 2,730 x 384 bytes.
        {"older", 1, true, KVLPAD::MEMORY_SIZE_1MB, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        PadSimOptions o = EmulatedPad::demoOptions(c.memoryMiB);
        // Withholding the fast-download acknowledgement leaves the link with the older protocol
        // only.
        o.faults.noFastDownloadAck = c.olderProtocol;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        RecordingUI ui;
        RecordingProgress progress;

        // The buffer is zero-filled and sized to the whole memory. The third argument asks for a 2
        // MiB download only in the 2 MiB case.
        std::vector<unsigned char> buffer(c.memoryMiB * KVLPAD::MEMORY_SIZE_1MB, 0x00);
        ASSERT_TRUE(link->download(buffer.data(), &progress, c.memoryMiB == 2));

        std::vector<unsigned char> memory = pad.device().memory();
        ASSERT_EQ(memory.size(), buffer.size());
        // Only the first c.bytes are compared, the amount that the case's protocol transfers.
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.bytes, memory.begin()));
        // The image file is named after the PAD's serial number, inside the folder that GetTmpDir
        // reports.
        EXPECT_EQ(link->getImageFileName(), wxString("tmp-bins") + wxFILE_SEP_PATH + "31415926.bin");
        EXPECT_TRUE(link->isImageFileComplete());
        EXPECT_EQ(bytesOf(dir.read(link->getImageFileName())),
                  std::vector<unsigned char>(buffer.begin(), buffer.begin() + c.bytes));

        // The link's final progress and the last update sent to the progress sink must agree, and
        // no error message may have been posted.
        EXPECT_EQ(link->getProgress(), c.progressEnd);
        ASSERT_FALSE(progress.updates.empty());
        EXPECT_EQ(progress.updates.back().first, c.progressEnd);
        EXPECT_TRUE(progress.messages().empty());
        // The GUI was let in between blocks.
        EXPECT_GE(ui.yields, 264);
        // The link is still in step.
        EXPECT_EQ(link->getSerialNumber(), "31415926");
    }
}

TEST(KVLPADDownload, UnplugMidwayFailsAndLeavesAnIncompleteFile)
{
    TestWorkDir dir(false);
    PadSimOptions o = EmulatedPad::demoOptions(1);
    // The emulated PAD drops off after 20 blocks, so some but not all of the image reaches the
    // file.
    o.faults.unplugAfterBlocks = 20;
    EmulatedPad pad(o);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_1MB);
    EXPECT_FALSE(link->download(buffer.data(), nullptr, false));
    EXPECT_FALSE(link->isImageFileComplete());
    // The partial file stays until CleanUp.
    const std::string partial = dir.read(link->getImageFileName());
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), KVLPAD::MEMORY_SIZE_1MB);
    // After the unplug, the link reports its communications as broken.
    EXPECT_FALSE(link->commsGood());
}

TEST(KVLPADDownload, SilentPadFails)
{
    TestWorkDir dir(false);
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    PadFaults f;
    f.silent = true;
    // A silent PAD answers nothing, so the download fails and no complete image file is recorded.
    pad.device().setFaults(f);
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_1MB);
    EXPECT_FALSE(link->download(buffer.data(), nullptr, false));
    EXPECT_FALSE(link->isImageFileComplete());
    // A null buffer is refused as a failure as well.
    EXPECT_FALSE(link->download(nullptr, nullptr, false));
}

TEST(KVLPADDownload, FailedImageFileWriteIsRemembered)
{
    TestWorkDir dir(false);
    EmulatedPad pad(EmulatedPad::demoOptions(1));
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    // Something that is not a file stands where the image file goes.
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("tmp-bins/31415926.bin"), 0777, wxPATH_MKDIR_FULL));
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_1MB);
    {
        // wxLogNull silences the wx error log for the failed write, only within this block.
        wxLogNull quiet;
        // The download itself succeeds: the buffer is whole.
        EXPECT_TRUE(link->download(buffer.data(), nullptr, false));
    }
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), pad.device().memory().begin()));
    EXPECT_FALSE(link->isImageFileComplete());
    // Removing the directory lets the next download write its file.
    wxFileName::Rmdir(dir.file("tmp-bins/31415926.bin"));

    // The next good download is whole again.
    EXPECT_TRUE(link->download(buffer.data(), nullptr, false));
    EXPECT_TRUE(link->isImageFileComplete());
}

TEST(KVLPADDownload, CleanUpRemovesTheImageFilesAndTheFolder)
{
    struct Case {
        const char* what;
        std::vector<const char*> files;
        std::vector<const char*> survivors;
        bool folderRemains;
    };
    const Case cases[] = {
        // Only image files: all gone with the folder.
        {"files only", {"tmp-bins/1.bin", "tmp-bins/2.bin"}, {}, false},
        // Sub-folders and hidden files are not touched; the folder stays.
        {"sub-folder and hidden file",
         {"tmp-bins/1.bin", "tmp-bins/sub/x.bin", "tmp-bins/.hidden"},
         {"tmp-bins/sub/x.bin", "tmp-bins/.hidden"},
         true},
        // No folder at all: nothing to do.
        {"no folder", {}, {}, false},
    };
    EXPECT_EQ(KVLPAD::GetTmpDir(), "tmp-bins");
    // Each case writes its files into a fresh work folder, runs CleanUp, then checks which files
    // survive and whether tmp-bins is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        for (const char* f : c.files)
            ASSERT_TRUE(dir.write(f, "image"));
        KVLPAD::CleanUp();
        for (const char* f : c.files) {
            // A file should survive only when it is listed in survivors; every other file must be
            // gone.
            bool survives = std::find_if(c.survivors.begin(), c.survivors.end(), [&](const char* s) {
                                return std::string(s) == f;
                            }) != c.survivors.end();
            EXPECT_EQ(wxFileExists(dir.file(f)), survives) << f;
        }
        EXPECT_EQ(wxDirExists(dir.file("tmp-bins")), c.folderRemains);
    }
}

} // namespace
