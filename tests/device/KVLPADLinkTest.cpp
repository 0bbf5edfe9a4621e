// The link's handshake and the short device operations, against the emulator.
#include "PadLinkFixture.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The default link() performs the handshake, so both flags must be true straight away. A version
// query afterwards shows that the first exchange after the handshake is still in step.
TEST(KVLPADLink, HandshakeOpensTheLinkAndLeavesItUsable)
{
    EmulatedPad pad;
    auto link = pad.link();
    EXPECT_TRUE(link->didInitialise());
    EXPECT_TRUE(link->commsGood());
    EXPECT_TRUE(pad.sim().isConnected());
    unsigned char version[3];
    EXPECT_EQ(link->getSWVersion(version), KVLPAD::SUCCESS);
}

// OPEN_ONLY reports the link as initialised and usable without a handshake. NO_OPEN leaves both
// flags false.
TEST(KVLPADLink, ConstructorFlags)
{
    EmulatedPad pad;
    // Open only: linked, no handshake needed.
    auto openOnly = pad.link(KVLPAD::OPEN_ONLY);
    EXPECT_TRUE(openOnly->didInitialise());
    EXPECT_TRUE(openOnly->commsGood());
    // Destroys the open-only link before the second link is made, so the NO_OPEN link is checked
    // with no other link alive.
    openOnly.reset();
    // Nothing opened.
    auto closed = pad.link(KVLPAD::NO_OPEN);
    EXPECT_FALSE(closed->didInitialise());
    EXPECT_FALSE(closed->commsGood());
}

TEST(KVLPADLink, NoEmulatorMeansNoLink)
{
    PadSimOptions o = EmulatedPad::quickOptions();
    EmulatedPad pad(o);
    pad.sim().unplug();
    // Waits up to 3000 ms for the emulator to report itself detached, so the link below is made
    // against a missing device rather than racing the unplug.
    ASSERT_TRUE(pad.sim().waitAttached(false, 3000));
    auto link = pad.link();
    EXPECT_FALSE(link->didInitialise());
    EXPECT_FALSE(link->commsGood());
    // An explicit open on a link that failed to initialise reports that the handle could not be
    // claimed.
    EXPECT_EQ(link->openPAD(), KVLPAD::CLAIM_HANDLE_FAIL);
}

TEST(KVLPADLink, ShortQueriesReturnTheDeviceValues)
{
    // Every option gets a distinct value, so a swapped or misplaced byte in any query shows up.
    PadSimOptions o = EmulatedPad::quickOptions();
    o.swMajor = 1;
    o.swMinor = 4;
    o.swRelease = 9;
    o.labelType = 0;
    o.speechChip = 1;
    // 0xABCD is 43981, above the signed 16-bit maximum of 32767, so a reading of it shows the two
    // bytes are taken as unsigned.
    o.batteryReading = 0x1234;
    o.postChargeReading = 0xABCD;
    EmulatedPad pad(o);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());

    unsigned char version[3] = {};
    ASSERT_EQ(link->getSWVersion(version), KVLPAD::SUCCESS);
    EXPECT_EQ((std::array<unsigned char, 3>{version[0], version[1], version[2]}),
              (std::array<unsigned char, 3>{1, 4, 9}));

    // Preset to 9 so that the expected 0 and 1 prove both bytes were written (labelType first,
    // then speechChip).
    unsigned char status[2] = {9, 9};
    ASSERT_EQ(link->getDeviceStatus(status), KVLPAD::SUCCESS);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 1);

    unsigned char rtc[6] = {};
    ASSERT_EQ(link->getRTCMemory(rtc), KVLPAD::SUCCESS);
    EXPECT_EQ(0, std::memcmp(rtc, pad.device().rtcMemory().data(), 6));

    // Readings are unsigned 16-bit big-endian.
    int value = 0;
    ASSERT_EQ(link->getBatteryVoltage(&value), KVLPAD::SUCCESS);
    EXPECT_EQ(value, 0x1234);
    ASSERT_EQ(link->getLastPostChargeAtoD(&value), KVLPAD::SUCCESS);
    EXPECT_EQ(value, 0xABCD);
    // After the emulated battery changes, the next read must return the new reading, not the
    // earlier 0x1234.
    pad.device().insertBattery();
    ASSERT_EQ(link->getBatteryVoltage(&value), KVLPAD::SUCCESS);
    EXPECT_EQ(value, o.insertedBatteryReading);

    EXPECT_EQ(link->powerDownPAD(), KVLPAD::SUCCESS);
}

TEST(KVLPADLink, SerialNumbers)
{
    struct Case {
        const char* what;
        std::string serial, extended;
        bool autoShock, digitsFF, noRom;
        const char* expectSerial;
        const char* expectExtended;
        bool expectAutoShock;
    };
    // 24 characters with 'E' third, so this case expects auto-shock true even though its autoShock
    // option is false. The check follows the extended serial's third character, as the "no ROM"
    // case confirms: its fallback "24682468" gives '6' and false.
    const std::string full24 = "ABE456789012345678901234";
    const Case cases[] = {
        // Plain digits; the extended serial is read from ROM sector 34.
        {"plain", "01234567", "KVA-0042", false, false, false, "01234567", "KVA-0042", false},
        // An automatic-shock PAD has "E" as third character.
        {"auto-shock", "87654321", "KVE-0099", true, false, false, "87654321", "KVE-0099", true},
        // No zero byte within 24 bytes: exactly 24 characters.
        {"24 characters", "11112222", full24, false, false, false, "11112222", full24.c_str(), true},
        // A 0xFF digit makes the serial "Unknown".
        {"0xFF digit", "12345678", "KVA-1", false, true, false, "Unknown", "KVA-1", false},
        // No ROM reply: the extended serial falls back to the plain one.
        {"no ROM", "24682468", "KVE-2", false, false, true, "24682468", "24682468", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadSimOptions o = EmulatedPad::quickOptions();
        o.serial = c.serial;
        o.extendedSerial = c.extended;
        o.autoShock = c.autoShock;
        // Fault flags per case: digitsFF makes the plain serial digits 0xFF, noRom withholds the
        // ROM reply for the extended serial.
        o.faults.serialDigitsFF = c.digitsFF;
        o.faults.noExtendedSerial = c.noRom;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        EXPECT_EQ(link->getSerialNumber(), c.expectSerial);
        EXPECT_EQ(link->getExtendedSerialNumber(), c.expectExtended);
        EXPECT_EQ(link->isAutoShockDevice(), c.expectAutoShock);
    }
}

TEST(KVLPADLink, RomReadGivesTwoBytesPerWordAndRefusesCountZero)
{
    PadSimOptions o = EmulatedPad::quickOptions();
    o.extendedSerial = "ROMTEXT";
    EmulatedPad pad(o);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());

    // The canary stays 0x5A only if a refused count (0 or negative) writes nothing into the
    // buffer.
    unsigned char canary[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    EXPECT_EQ(link->getROMData(34, 6, 0, canary), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(link->getROMData(34, 6, -3, canary), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(canary[0], 0x5A);

    // Word offset 6 of sector 34 is where the extended serial starts; 4
    // words are 8 bytes. The link is still in step after the refusals.
    unsigned char words[9] = {};
    // Guard byte just past 4 words × 2 = 8 bytes. It must keep 0x77, so exactly 8 bytes are
    // written. "ROMTEXT" fills 7 of them and the eighth comes back 0.
    words[8] = 0x77;
    ASSERT_EQ(link->getROMData(34, 6, 4, words), KVLPAD::SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(words), 7), "ROMTEXT");
    EXPECT_EQ(words[7], 0);
    EXPECT_EQ(words[8], 0x77);
}

TEST(KVLPADLink, ConfigurationSectorAndBlock)
{
    struct Case {
        const char* what;
        bool wrongEcho;
        int expectSector;
        bool expectBlock;
    };
    const Case cases[] = {
        // The PAD echoes what it stored.
        {"echo", false, KVLPAD::SUCCESS, true},
        // An echo that differs is a failed write.
        {"wrong echo", true, KVLPAD::VERIFICATION_FAIL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadSimOptions o = EmulatedPad::quickOptions();
        // With this fault the PAD's echo of a configuration write differs from what was sent.
        o.faults.wrongConfigEcho = c.wrongEcho;
        o.swMajor = 1;
        o.swMinor = 0;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());

        unsigned char sector[64] = {};
        ASSERT_EQ(link->getConfigSector(sector), KVLPAD::SUCCESS);
        EXPECT_EQ(0, std::memcmp(sector, pad.device().configSector().data(), 64));
        // Flips byte 2 between 3 and 4 (3 becomes 4, anything else becomes 3), so the write always
        // changes the stored sector.
        sector[2] = sector[2] == 3 ? 4 : 3;
        // setConfigSector returns a status code, while setConfiguration below returns a bool.
        EXPECT_EQ(link->setConfigSector(sector), c.expectSector);
        if (!c.wrongEcho) {
            EXPECT_EQ(0, std::memcmp(sector, pad.device().configSector().data(), 64));
        }

        unsigned char block[64] = {};
        ASSERT_TRUE(link->getConfiguration(block));
        // Only the first 7 bytes of the 64-byte block are compared with the emulator's
        // configuration block.
        EXPECT_EQ(0, std::memcmp(block, pad.device().configBlock().data(), 7));
        block[2] = block[2] == 3 ? 4 : 3;
        EXPECT_EQ(link->setConfiguration(block), c.expectBlock);
        if (!c.wrongEcho) {
            EXPECT_EQ(0, std::memcmp(block, pad.device().configBlock().data(), 7));
        }
    }
}

TEST(KVLPADLink, Is2mbPadFollowsTheConfigurationSector)
{
    struct Case {
        int memoryMiB;
        bool silent;
        bool expect;
    };
    const Case cases[] = {
        {1, false, false}, // byte 22 = 1
        {2, false, true},  // byte 22 = 2
        {2, true, false},  // a PAD that does not answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memoryMiB << " MiB, silent " << c.silent);
        PadSimOptions o = EmulatedPad::quickOptions();
        o.memoryMiB = c.memoryMiB;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        // Silence is switched on after the handshake. The link is up, but the configuration-sector
        // query gets no reply, and Is2mbPad then answers false even for a 2 MiB PAD.
        if (c.silent) {
            PadFaults f;
            f.silent = true;
            pad.device().setFaults(f);
        }
        EXPECT_EQ(link->Is2mbPad(), c.expect);
    }
}

TEST(KVLPADLink, CyclePortRestartsThePad)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    // CycleUSBPower reports success and drops the link at once.
    EXPECT_TRUE(link->CycleUSBPower());
    EXPECT_FALSE(link->commsGood());
    // The emulator removes its socket and brings it back a moment later.
    ASSERT_TRUE(pad.sim().waitAttached(false, 3000));
    ASSERT_TRUE(pad.sim().waitAttached(true, 5000));
    EXPECT_EQ(pad.sim().cycleCount(), 1);
    // A new link made after the restart handshakes again.
    auto again = pad.link();
    EXPECT_TRUE(again->didInitialise());
}

TEST(KVLPADLink, UnplugMakesCommsBadAndOperationsFail)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    pad.sim().unplug();
    ASSERT_TRUE(pad.sim().waitAttached(false, 3000));
    EXPECT_FALSE(link->commsGood());
    unsigned char buf[64];
    EXPECT_EQ(link->getSWVersion(buf), KVLPAD::COMMS_FAIL);
    // A failed serial query reports "Unknown" rather than an empty string.
    EXPECT_EQ(link->getSerialNumber(), "Unknown");
    // Closing still succeeds on a link whose device has gone.
    EXPECT_EQ(link->closePAD(), KVLPAD::SUCCESS);
}

} // namespace
