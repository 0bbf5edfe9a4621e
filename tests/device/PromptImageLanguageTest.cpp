// The emulated PAD's speech chip and the prompt images: a sound image makes
// the PAD speak (and record in its configuration sector) the language the
// image names; an image its loader rejects leaves the recorded language alone.
#include "PadLinkFixture.h"
#include "PromptImage.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(PromptImageLanguage, PadRecordsTheLanguageOfASoundImageOnly)
{
    struct Case {
        const char* what;
        bool autoShock;
        int language;
        std::function<void(std::vector<unsigned char>&)> spoil;
        bool adopted;
    };
    const Case cases[] = {
        {"standard PAD, French", false, 3, nullptr, true},
        {"automatic-shock PAD, German", true, 52, nullptr, true},
        // The image arrives as sent (the link's CRC matches), but it is not sound.
        {"a sample changed after the image's CRC was made", false, 3,
         [](std::vector<unsigned char>& b) { b[b.size() / 2] ^= 0x10; }, false},
        {"not a prompt image", false, 3, [](std::vector<unsigned char>& b) { b[0] = 'X'; }, false},
        {"prompt table beyond the image", false, 3,
         [](std::vector<unsigned char>& b) {
             b[9] = 0xFF; // 255 prompts
             const uint16_t crc = PromptImage::Crc16(b.data(), b.size() - 2);
             b[b.size() - 2] = static_cast<unsigned char>(crc >> 8);
             b[b.size() - 1] = static_cast<unsigned char>(crc);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        std::vector<unsigned char> image = PromptImage::Render(c.language, 3);
        if (c.spoil)
            c.spoil(image);
        ASSERT_TRUE(dir.write("image.mem", std::string(image.begin(), image.end())));
        PadSimOptions o = EmulatedPad::quickOptions();
        o.autoShock = c.autoShock;
        EmulatedPad pad(o);
        const auto before = pad.device().configSector();
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        RecordingUI ui;
        RecordingProgress progress;
        ASSERT_EQ(link->eraseDS(&progress, c.autoShock), KVLPAD::SUCCESS);
        ASSERT_EQ(link->reprogramDS(dir.file("image.mem"), &progress, c.autoShock), KVLPAD::SUCCESS);
        EXPECT_EQ(pad.device().speechImage(), image);
        auto expected = before;
        if (c.adopted) {
            expected[19] = static_cast<unsigned char>(c.language / 10);
            expected[20] = static_cast<unsigned char>(c.language % 10);
        }
        EXPECT_EQ(pad.device().configSector(), expected);
        // What the PAD now reports is what a reopened settings dialog shows.
        unsigned char sector[64];
        ASSERT_EQ(link->getConfigSector(sector), KVLPAD::SUCCESS);
        EXPECT_EQ(sector[19], expected[19]);
        EXPECT_EQ(sector[20], expected[20]);
    }
}

} // namespace
