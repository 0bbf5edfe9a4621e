#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/log.h>

#include "SectorEvent.h"
#include "TestWorkDir.h"
#include "VeyEvent.h"
#include "VeyEventConfig.h"

namespace {

const char* const LANGUAGES[] = {"en", "de", "fr"};

// The loader's line count is of no interest here.
wxLogNull quiet;

wxString cataloguePath(const char* lang)
{
    return SourceDir() + "/data/VeyOptions/" + lang + "_veyoptions.conf";
}

std::string utf8(const wxString& s)
{
    return s.utf8_string();
}

// What must agree between the language copies of one entry.
std::string identity(const VeyEventCode& e)
{
    std::ostringstream s;
    s << e.getType() << '|' << utf8(e.getSubType()) << '|' << e.getCode() << '|' << utf8(e.getMnemonic()) << '|'
      << e.getValue() << '|' << e.getVerbose() << '|' << e.getFilter() << '|' << e.getShockable() << '|'
      << e.getPriority();
    return s.str();
}

// Entry lines in the file: neither comments nor blank.
size_t entryLines(const wxString& path)
{
    std::ifstream in(path.ToStdString());
    std::string line;
    size_t n = 0;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            ++n;
    return n;
}

} // namespace

// Every copy loads whole and carries what the program looks up.
TEST(ShippedCatalogue, LoadsWithRequiredEntries)
{
    const char* const requiredEvents[] = {
        // Start-up block, serial number, self-test (extractors).
        "EV_START_UP_YEAR", "EV_START_UP_SECOND", "EV_SN_1", "EV_SN_8", "EV_AUTOSTART", "EV_BASIC_ST_PASSED",
        "EV_START_UP_ECG_SECTOR",
        // Memory card.
        "EV_PADS_ON", "EV_SPK_PLAY", "EV_END_SPEECH_SECTOR",
        // Event list and shock labels.
        "EV_PAEDIATRIC_MODE", "EV_ALGO_CHANGE", "EV_SYS_MANUAL", "EV_SYS_CHKPAT", "EV_SYS_MONITOR",
        "EV_SET_ENERGY_LEVEL", "EV_SYS_CHARGED", "EV_SYS_DUMP", "EV_SYS_SHOCK",
    };
    for (const char* lang : LANGUAGES) {
        SCOPED_TRACE(lang);
        VeyEventConfig c(cataloguePath(lang));
        ASSERT_TRUE(c.didInitialise());
        EXPECT_EQ(utf8(c.getRevision()), "1.0");
        EXPECT_EQ(c.getCount(), entryLines(cataloguePath(lang))); // no malformed line

        for (const char* m : requiredEvents) {
            const VeyEventCode* e = c.findEvent(wxString(m));
            ASSERT_NE(e, nullptr) << m;
            EXPECT_EQ(e->getType(), 1u) << m;
            EXPECT_EQ(c.findEvent(static_cast<int>(e->getCode())), e) << m;
        }
        // Serial digits are consecutive codes EV_SN_1 .. EV_SN_8.
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(c.findEvent(wxString::Format("EV_SN_%d", i))->getCode(),
                      c.findEvent("EV_SN_1")->getCode() + i - 1);

        // Energy levels are named ELEVEL_ and the energy.
        const wxString energy = c.findEvent("EV_SET_ENERGY_LEVEL")->getSubType();
        for (int j : {50, 150, 200, 360})
            ASSERT_NE(c.findSubEvent(energy, j), nullptr) << j;
        EXPECT_EQ(utf8(c.findSubEvent(energy, 150)->getMnemonic()), "ELEVEL_150J");
        // Voice prompts the card extractor checks.
        const wxString prompts = c.findEvent("EV_SPK_PLAY")->getSubType();
        for (int p : {18, 25, 54})
            EXPECT_NE(c.findSubEvent(prompts, p), nullptr) << p;
        // Tables with a meaning of their own.
        bool tim13 = false, errorMod = false;
        c.resetEventCodeListIndex();
        while (const VeyEventCode* e = c.getNextEventCode()) {
            tim13 = tim13 || (e->getType() == 1 && e->getSubType() == "tim13");
            errorMod = errorMod || (e->getType() == 1 && e->getSubType() == "errorModID");
        }
        EXPECT_TRUE(tim13);
        EXPECT_TRUE(errorMod);
        EXPECT_NE(c.findSubEvent("errorModID", 1), nullptr);
        // Language tables: a CHIP family from 1, DIG families from 0 and from 50.
        ASSERT_NE(c.findSubEvent("padLangID", 1), nullptr);
        EXPECT_NE(c.findSubEvent("padLangID", 1)->getMnemonic().Find("CHIP"), wxNOT_FOUND);
        EXPECT_NE(c.findSubEvent("padLangID", 1)->getShortDescription().Find(" - "), wxNOT_FOUND);
        for (int code : {0, 1})
            ASSERT_NE(c.findSubEvent("padDigLangID", code), nullptr);
        for (int code : {50, 51})
            ASSERT_NE(c.findSubEvent("extendedPadDigLangID", code), nullptr);
        EXPECT_NE(c.findSubEvent("padDigLangID", 1)->getMnemonic().Find("DIG"), wxNOT_FOUND);
        EXPECT_NE(c.findSubEvent("extendedPadDigLangID", 51)->getMnemonic().Find("DIG"), wxNOT_FOUND);
    }
}

// No code, mnemonic or table value is shadowed; priorities are the display constants.
TEST(ShippedCatalogue, NoShadowedEntries)
{
    const std::set<unsigned> priorities = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45};
    for (const char* lang : LANGUAGES) {
        SCOPED_TRACE(lang);
        VeyEventConfig c(cataloguePath(lang));
        std::set<std::string> mnemonics, keys;
        while (const VeyEventCode* e = c.getNextEventCode()) {
            EXPECT_TRUE(mnemonics.insert(utf8(e->getMnemonic())).second) << utf8(e->getMnemonic());
            const std::string key = e->getType() == 1 ? "event" : utf8(e->getSubType());
            EXPECT_TRUE(keys.insert(key + "#" + std::to_string(e->getCode())).second) << utf8(e->getMnemonic());
            EXPECT_NE(e->getCode(), 999u) << utf8(e->getMnemonic());
            EXPECT_EQ(priorities.count(e->getPriority()), 1u) << utf8(e->getMnemonic());
            EXPECT_FALSE(e->getDescription().empty()) << utf8(e->getMnemonic());
            if (e->getType() == 1) {
                EXPECT_EQ(c.findEvent(static_cast<int>(e->getCode())), e) << utf8(e->getMnemonic());
            }
        }
    }
}

// The language copies differ only in their texts; prompt image names stay the same.
TEST(ShippedCatalogue, LanguageCopiesAgree)
{
    VeyEventConfig en(cataloguePath("en"));
    for (const char* lang : {"de", "fr"}) {
        SCOPED_TRACE(lang);
        VeyEventConfig other(cataloguePath(lang));
        ASSERT_EQ(other.getCount(), en.getCount());
        en.resetEventCodeListIndex();
        size_t translated = 0;
        while (const VeyEventCode* a = en.getNextEventCode()) {
            const VeyEventCode* b = other.getNextEventCode();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(identity(*a), identity(*b));
            EXPECT_EQ(a->getShortDescription().empty(), b->getShortDescription().empty()) << identity(*a);
            if (a->getSubType().EndsWith("DigLangID")) {
                EXPECT_EQ(a->getDescription(), b->getDescription()) << identity(*a);
            } else if (a->getDescription() != b->getDescription()) {
                ++translated;
            }
        }
        // Almost every description is translated (some, such as "Asystole", read the same).
        EXPECT_GT(translated, en.getCount() * 3 / 4);
    }
}

// The shipped codes decode as the event list and trace views expect.
TEST(ShippedCatalogue, DecodesTypicalRescueEvents)
{
    VeyEventConfig c(cataloguePath("en"));
    auto code = [&](const char* m) { return static_cast<int>(c.findEvent(wxString(m))->getCode()); };
    const VeyEvent energy(c, SectorEvent(code("EV_SET_ENERGY_LEVEL"), 150, 10));
    EXPECT_EQ(utf8(energy.getSubMnemonic()), "ELEVEL_150J");
    const VeyEvent shock(c, SectorEvent(code("EV_SYS_SHOCK"), 0, 20));
    EXPECT_EQ(shock.getPriority(), VeyEvent::SHOCK_EVENT_PRIORITY);
    EXPECT_TRUE(shock.getFilter());
    const VeyEvent shockable(c, SectorEvent(code("EV_ANALYSIS_SHOCKABLE"), 0, 30));
    EXPECT_EQ(shockable.getShockable(), 8);
    EXPECT_EQ(shockable.getPriority(), VeyEvent::ALGORITHM_EVENT_PRIORITY);
    const VeyEvent padsOn(c, SectorEvent(code("EV_PADS_ON"), 0, 40));
    EXPECT_EQ(padsOn.getPriority(), VeyEvent::PRIMARY_EVENT_ON_PRIORITY);
    const VeyEvent paediatric(c, SectorEvent(code("EV_PAEDIATRIC_MODE"), 1, 0));
    EXPECT_EQ(paediatric.getValue(), 1);
    const VeyEvent year(c, SectorEvent(code("EV_START_UP_YEAR"), 15, 0));
    EXPECT_FALSE(year.getFilter());
    EXPECT_EQ(year.getValue(), 15);
    const VeyEvent error(c, SectorEvent(code("EV_SYS_ERROR"), 2, 0));
    EXPECT_TRUE(error.getDescription().EndsWith(", Line : 2 \n)"));
}
