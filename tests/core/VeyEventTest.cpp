/*
 * These tests write a small tab-separated event catalogue into a scratch folder, load it into a
 * VeyEventConfig, and check how VeyEvent decodes a SectorEvent code and parameter against it. The
 * checks cover value kinds, sub-event table lookups, composed descriptions, priorities and flags.
 * A second test drives the value setters and an impossible kind, which logs a message. A third
 * checks how getTim13 unpacks hours, minutes and seconds from a packed parameter. Every fixture
 * test depends on SetUp writing and loading the catalogue first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatalogueLog.h"
#include "SectorEvent.h"
#include "TestWorkDir.h"
#include "VeyEvent.h"
#include "VeyEventConfig.h"

namespace {

// A small catalogue with one event of every value kind and a few tables.
const char* const CATALOGUE =
    "#\t$Revision: 1.0 $\n"
    "event\t1\tEV_BOOL\tb\tfalse\ttrue\tBoolean event\tBool\t-\t15\n"
    "event\t2\tEV_INT\ti\ttrue\tfalse\tInteger event\t-\t-\t0\n"
    "event\t3\tEV_LONG\tl\tfalse\tfalse\tLong event\tLong\t-\t0\n"
    "event\t4\tEV_NONE\t-\tfalse\ttrue\tPlain event\tPlain\ttrue\t10\n"
    "event\t5\tEV_TIME\ttim13\tfalse\ttrue\tTime event\tTime\t-\t0\n"
    "event\t6\tEV_TABLE\tenergy\ttrue\ttrue\tEnergy selected\tEnergy\tfalse\t5\n"
    "event\t7\tEV_ERROR\terrorModID\tfalse\ttrue\tDevice error\tError\t-\t0\n"
    "event\t8\tEV_SUBKINDS\tkinds\tfalse\ttrue\tSub kinds\tKinds\t-\t0\n"
    "energy\t150\tELEVEL_150J\ti\tfalse\tfalse\t150 joules\t150 J\ttrue\t45\n"
    "energy\t200\tELEVEL_200J\t-\tfalse\tfalse\t200 joules\t-\t-\t45\n"
    "errorModID\t12\tERR_CHARGER\t-\tfalse\tfalse\tCharger\tCharger Fault\t-\t0\n"
    "kinds\t0\tK_BOOL_0\tb\tfalse\tfalse\tB0\t-\t-\t0\n"
    "kinds\t3\tK_BOOL_3\tb\tfalse\tfalse\tB3\t-\t-\t0\n"
    "kinds\t4\tK_LONG\tl\tfalse\tfalse\tL4\t-\t-\t0\n";

// Each test gets a fresh folder and config. The catalogue file must be written before
// VeyEventConfig is built from its path. A failed ASSERT in SetUp makes gtest skip the test body,
// so no test runs against a half-loaded catalogue.
class VeyEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.write("v.conf", CATALOGUE));
        config.reset(new VeyEventConfig(dir.file("v.conf")));
        ASSERT_TRUE(config->didInitialise());
    }
    // Declared before config, so config is destroyed first, since members are destroyed in reverse
    // order.
    TestWorkDir dir{false};
    std::unique_ptr<VeyEventConfig> config;
};

// Converts to std::string so EXPECT_EQ compares text with the const char* expectations and prints
// readable values on failure.
std::string utf8(const wxString& s)
{
    return s.utf8_string();
}

} // namespace

TEST_F(VeyEventTest, DecodesByValueKind)
{
    // One row per decoded event, with fields in the same order as the getters checked in the loop
    // below. An empty string means the getter must return empty text.
    const struct {
        const char* name;
        int code, param;
        const char* mnemonic;
        const char* subMnemonic;
        int valueType, value, subValueType, subValue;
        const char* description;
        const char* shortDescription;
        int shockable, priority;
        bool verbose, filter;
    } cases[] = {
        // A code missing from the catalogue: empty, unfiltered, defaults.
        {"unknown code", 999, 5, "", "", 3, 0, 3, 0, "", "", 10, 0, false, false},
        {"erased slot", 65535, -1, "", "", 3, 0, 3, 0, "", "", 10, 0, false, false},
        // Booleans keep kind 5 whatever the parameter.
        {"boolean 0", 1, 0, "EV_BOOL", "", 5, 0, 3, 0, "Boolean event", "Bool", 10, 15, false, true},
        {"boolean 7", 1, 7, "EV_BOOL", "", 5, 1, 3, 0, "Boolean event", "Bool", 10, 15, false, true},
        // Integers; "l" reads back as kind 4; no short description gives the description.
        {"integer", 2, -42, "EV_INT", "", 4, -42, 3, 0, "Integer event", "Integer event", 10, 0, true, false},
        {"long", 3, 12, "EV_LONG", "", 4, 12, 3, 0, "Long event", "Long", 10, 0, false, false},
        {"none", 4, 99, "EV_NONE", "", 3, 0, 3, 0, "Plain event", "Plain", 8, 10, false, true},
        // tim13: 10 h 30 min 45 s, lowest byte ignored, no sub-event.
        {"tim13", 5, (10 << 24) | (30 << 16) | (45 << 8) | 99, "EV_TIME", "", 4, 37845, 3, 0, "Time event",
         "Time", 10, 0, false, true},
        // Table events: the sub-event gives short description and marker, the entry the rest.
        {"table hit", 6, 150, "EV_TABLE", "ELEVEL_150J", 4, 150, 4, 150, "Energy selected (150 joules)",
         "150 J", 8, 5, true, true},
        {"table hit, no short, no value", 6, 200, "EV_TABLE", "ELEVEL_200J", 4, 200, 3, 0,
         "Energy selected (200 joules)", "200 joules", 10, 5, true, true},
        {"table miss", 6, 151, "EV_TABLE", "Unknown Sub Event", 4, 151, 3, 0, "Energy selected", "Energy", 9, 5,
         true, true},
        // errorModID: the parameter is also the line number in the suffix.
        {"error hit", 7, 12, "EV_ERROR", "ERR_CHARGER", 4, 12, 3, 0, "Device error (Charger, Line : 12 \n)",
         "Charger Fault", 10, 0, false, true},
        {"error miss", 7, 13, "EV_ERROR", "Unknown Sub Event", 4, 13, 3, 0, "Device error", "Error", 10, 0,
         false, true},
        // Sub-event value kinds.
        {"sub boolean 0", 8, 0, "EV_SUBKINDS", "K_BOOL_0", 4, 0, 5, 0, "Sub kinds (B0)", "B0", 10, 0, false, true},
        {"sub boolean 3", 8, 3, "EV_SUBKINDS", "K_BOOL_3", 4, 3, 5, 1, "Sub kinds (B3)", "B3", 10, 0, false, true},
        {"sub long", 8, 4, "EV_SUBKINDS", "K_LONG", 4, 4, 4, 4, "Sub kinds (L4)", "L4", 10, 0, false, true},
    };
    for (const auto& c : cases) {
        // Names the failing row, because every row runs through the same EXPECT lines.
        SCOPED_TRACE(c.name);
        // Every case uses time 1234, so getTime must pass the sector time through unchanged
        // whatever the code.
        const VeyEvent e(*config, SectorEvent(c.code, c.param, 1234));
        EXPECT_EQ(e.getCode(), c.code);
        EXPECT_EQ(e.getTime(), 1234);
        EXPECT_EQ(utf8(e.getMnemonic()), c.mnemonic);
        EXPECT_EQ(utf8(e.getSubMnemonic()), c.subMnemonic);
        EXPECT_EQ(e.getValueType(), c.valueType);
        EXPECT_EQ(e.getValue(), c.value);
        EXPECT_EQ(e.getSubValueType(), c.subValueType);
        EXPECT_EQ(e.getSubValue(), c.subValue);
        EXPECT_EQ(utf8(e.getDescription()), c.description);
        EXPECT_EQ(utf8(e.getShortDescription()), c.shortDescription);
        EXPECT_EQ(e.getShockable(), c.shockable);
        EXPECT_EQ(e.getPriority(), c.priority);
        EXPECT_EQ(e.getVerbose(), c.verbose);
        EXPECT_EQ(e.getFilter(), c.filter);
    }
}

// Setters store a kind with the value; an impossible kind logs and gives -1.
TEST_F(VeyEventTest, ValueSettersAndInvalidKind)
{
    // Code 4 is EV_NONE in the catalogue. The trace: kind 7 still reads 0; setValue(33) sets kind
    // 4; setValue(true) sets kind 5 and value 1, while getValueA still gives 33.
    VeyEvent e(*config, SectorEvent(4, 0, 0));
    e.setValueType(7);
    EXPECT_EQ(e.getValue(), 0);
    e.setValue(33);
    EXPECT_EQ(e.getValueType(), 4);
    EXPECT_EQ(e.getValue(), 33);
    e.setValue(true);
    EXPECT_EQ(e.getValueType(), 5);
    EXPECT_EQ(e.getValue(), 1);
    EXPECT_EQ(e.getValueA(), 33);

    // Made before the bad setValueType so that the message it logs is captured.
    CatalogueLog log;
    e.setValueType(9);
    EXPECT_EQ(e.getValue(), -1);
    EXPECT_TRUE(log.contains(wxLOG_Message, "Invalid event code type : 9 "));
}

// Worked example: 0x0A1E2D00 has bytes 10, 30 and 45 above the ignored lowest byte, giving 10*3600
// + 30*60 + 45 = 37845. With 0xFFFFFFFF the top byte must read as 255, not as a sign.
TEST(VeyEventTim13, PacksHoursMinutesSeconds)
{
    const struct {
        unsigned param;
        int seconds;
    } cases[] = {
        {0x00000000u, 0},
        {0x0A1E2D00u, 37845},
        {0x0A1E2DFFu, 37845},             // lowest byte ignored
        {0x173B3B00u, 23 * 3600 + 59 * 60 + 59},
        {0xFFFFFFFFu, 255 * 3600 + 255 * 60 + 255}, // top byte unsigned
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeyEvent::getTim13(static_cast<int>(c.param)), c.seconds) << std::hex << c.param;
}
