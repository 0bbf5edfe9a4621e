// The rescue summary: small event sequences, decoded with the shipped
// catalogue, and the figures a reviewer expects from them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "Incident.h"
#include "RescueSummary.h"
#include "TestWorkDir.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

namespace {

wxLogNull quiet;

// Samples at t seconds, as the device stamps its events.
int at(double seconds)
{
    return static_cast<int>(std::lround(seconds * RescueSummary::SAMPLE_RATE));
}

struct Ev {
    const char* mnemonic;
    double second;
    int param = 0;
};

struct Span {
    double from, to;
    bool open = false;
};

struct Case {
    const char* what;
    std::vector<Ev> events;
    double signalSeconds;
    // Expected figures.
    double duration;
    double padsOn; // -1: never
    int analyses, advised;
    std::vector<std::pair<double, int>> shocks; // second, joules
    std::vector<Span> cpr;
    Span pause; // from == to: none
};

class RescueSummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        codes = std::make_unique<VeyEventConfig>(SourceDir() + "/data/VeyOptions/en_veyoptions.conf");
        ASSERT_TRUE(codes->didInitialise());
    }
    ArrayOfSectorEvents raw(const std::vector<Ev>& events) const
    {
        ArrayOfSectorEvents list;
        for (const Ev& e : events) {
            const VeyEventCode* entry = codes->findEvent(wxString(e.mnemonic));
            EXPECT_NE(entry, nullptr) << e.mnemonic;
            list.push_back(SectorEvent(entry ? int(entry->getCode()) : 0, e.param, at(e.second)));
        }
        return list;
    }
    RescueSummary summary(const std::vector<Ev>& events, double signalSeconds) const
    {
        return RescueSummary(RescueSummary::decode(*codes, raw(events)), at(signalSeconds));
    }
    std::unique_ptr<VeyEventConfig> codes;
};

// Voice prompt numbers of the shipped catalogue's spkPromptID table.
constexpr int ApplyPads = 3, StartCpr = 19, ContinueCpr = 20, StopCpr = 21;

const Case cases[] = {
    // Nothing logged: the whole recording is one pause; nothing logged and no signal: no pause at all.
    {"no events", {}, 60, 60, -1, 0, 0, {}, {}, {0, 60}},
    {"no events, no signal", {}, 0, 0, -1, 0, 0, {}, {}, {0, 0}},
    // No shock advised: one analysis, one CPR period; the pause before CPR is the longest.
    {"no shock",
     {{"EV_PADS_ON", 10}, {"EV_ANALYSIS_START", 12}, {"EV_ANALYSIS_NOT_SHOCKABLE", 20}, {"EV_NO_SHOCK_ADVISED", 20.1},
      {"EV_CPR_START", 25}, {"EV_CPR_END", 85}, {"EV_POWER_OFF", 100}},
     100, 100, 10, 1, 0, {}, {{25, 85}}, {0, 25}},
    // A shock without any analysis, at the energy selected before it.
    {"shock without analysis",
     {{"EV_PADS_ON", 5}, {"EV_SET_ENERGY_LEVEL", 22, 150}, {"EV_SYS_SHOCK", 30}},
     40, 40, 5, 0, 0, {{30, 150}}, {}, {0, 30}},
    // Two analyses advising shocks (each logs both verdict events), two shocks; the
    // delivered energy wins over the selected one; shocks and CPR split the pauses.
    {"two shocks",
     {{"EV_PADS_ON", 20},
      {"EV_ANALYSIS_START", 20.5}, {"EV_ANALYSIS_SHOCKABLE", 28}, {"EV_SHOCK_ADVISED", 28.1},
      {"EV_SET_ENERGY_LEVEL", 32, 150}, {"EV_SYS_SHOCK", 40}, {"EV_SHOCK_ENERGY_DELIVERED", 40.01, 150},
      {"EV_CPR_START", 40}, {"EV_CPR_END", 99.8},
      {"EV_ANALYSIS_START", 100.5}, {"EV_ANALYSIS_SHOCKABLE", 108}, {"EV_SHOCK_ADVISED", 108.1},
      {"EV_SET_ENERGY_LEVEL", 108, 200}, {"EV_SYS_SHOCK", 116}, {"EV_SHOCK_ENERGY_DELIVERED", 116.01, 195},
      {"EV_ANALYSIS_START", 120}, {"EV_NO_SHOCK_ADVISED", 125}},
     130, 130, 20, 3, 2, {{40, 150}, {116, 195}}, {{40, 99.8}}, {0, 40}},
    // CPR from power-on; the pause after it.
    {"CPR at the start", {{"EV_CPR_START", 0}, {"EV_CPR_END", 30}}, 50, 50, -1, 0, 0, {}, {{0, 30}}, {30, 50}},
    // CPR up to the last sample, closed there.
    {"CPR at the end", {{"EV_CPR_START", 20}, {"EV_CPR_END", 50}}, 50, 50, -1, 0, 0, {}, {{20, 50}}, {0, 20}},
    // CPR never closed: it runs to the end of the recording and is marked open.
    {"CPR open at the end", {{"EV_PADS_ON", 4}, {"EV_CPR_START", 10}}, 40, 40, 4, 0, 0, {}, {{10, 40, true}}, {0, 10}},
    // Pads never attached, no signal: the recording ends with the last event.
    {"pads never attached",
     {{"EV_SPK_PLAY", 2, ApplyPads}, {"EV_POWER_OFF", 30}}, 0, 30, -1, 0, 0, {}, {}, {0, 30}},
    // Only voice prompts: "Start CPR" opens, "Continue CPR" while open changes nothing,
    // "Stop CPR" closes; a period event that repeats the close is ignored.
    {"CPR from the voice prompts",
     {{"EV_SPK_PLAY", 10, StartCpr}, {"EV_SPK_PLAY", 20, ContinueCpr}, {"EV_SPK_PLAY", 40, StopCpr},
      {"EV_CPR_END", 41}},
     60, 60, -1, 0, 0, {}, {{10, 40}}, {40, 60}},
    // An analysis and a shock end a period the device never closed.
    {"analysis and shock end CPR",
     {{"EV_CPR_START", 10}, {"EV_ANALYSIS_START", 30}, {"EV_SHOCK_ADVISED", 35}, {"EV_SPK_PLAY", 36, ContinueCpr},
      {"EV_SYS_SHOCK", 50}},
     70, 70, -1, 1, 1, {{50, 0}}, {{10, 30}, {36, 50}}, {50, 70}},
    // Paediatric mode: shocks count as 50 J whatever energy was selected (as the event list labels them).
    {"paediatric",
     {{"EV_PAEDIATRIC_MODE", 1, 1}, {"EV_SET_ENERGY_LEVEL", 5, 150}, {"EV_SYS_SHOCK", 12}}, 20, 20, -1, 0, 0,
     {{12, 50}}, {}, {0, 12}},
};

} // namespace

TEST_F(RescueSummaryTest, Figures)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RescueSummary s = summary(c.events, c.signalSeconds);
        EXPECT_EQ(s.durationSamples(), at(c.duration));
        EXPECT_EQ(s.padsOnSample(), c.padsOn < 0 ? -1 : at(c.padsOn));
        EXPECT_EQ(s.analyses(), c.analyses);
        EXPECT_EQ(s.shocksAdvised(), c.advised);
        ASSERT_EQ(s.shocks().size(), c.shocks.size());
        for (size_t i = 0; i < c.shocks.size(); ++i) {
            EXPECT_EQ(s.shocks()[i].sample, at(c.shocks[i].first)) << i;
            EXPECT_EQ(s.shocks()[i].joules, c.shocks[i].second) << i;
        }
        EXPECT_EQ(s.firstShockSample(), c.shocks.empty() ? -1 : at(c.shocks[0].first));
        ASSERT_EQ(s.cprPeriods().size(), c.cpr.size());
        int cpr = 0;
        for (size_t i = 0; i < c.cpr.size(); ++i) {
            EXPECT_EQ(s.cprPeriods()[i].from, at(c.cpr[i].from)) << i;
            EXPECT_EQ(s.cprPeriods()[i].to, at(c.cpr[i].to)) << i;
            EXPECT_EQ(s.cprPeriods()[i].openAtEnd, c.cpr[i].open) << i;
            cpr += at(c.cpr[i].to) - at(c.cpr[i].from);
        }
        EXPECT_EQ(s.cprSamples(), cpr);
        EXPECT_DOUBLE_EQ(s.cprShare(), c.duration > 0 ? double(cpr) / at(c.duration) : 0.0);
        EXPECT_EQ(s.longestPause().from, at(c.pause.from));
        EXPECT_EQ(s.longestPause().to, at(c.pause.to));
    }
}

// The start is the device clock's UTC fields of the start-up block; without
// the whole block it is unknown.
TEST_F(RescueSummaryTest, StartTime)
{
    const std::vector<Ev> block = {{"EV_START_UP_YEAR", 0, 24},  {"EV_START_UP_MONTH", 0, 3},
                                   {"EV_START_UP_DAY", 0, 12},   {"EV_START_UP_WEEKDAY", 0, 3},
                                   {"EV_START_UP_HOUR", 0, 9},   {"EV_START_UP_MINUTE", 0, 30},
                                   {"EV_START_UP_SECOND", 0, 5}, {"EV_PADS_ON", 3}};
    const RescueSummary s = summary(block, 10);
    ASSERT_TRUE(s.start().IsValid());
    EXPECT_EQ(s.start().GetTicks(), 1710235805); // 2024-03-12 09:30:05 UTC

    std::vector<Ev> noMinute = block;
    noMinute.erase(noMinute.begin() + 5);
    EXPECT_FALSE(summary(noMinute, 10).start().IsValid());
    std::vector<Ev> badMonth = block;
    badMonth[1].param = 13;
    EXPECT_FALSE(summary(badMonth, 10).start().IsValid());
}

// Codes the catalogue does not know (erased slots: code 65535, time -1) take no
// part, and summing up an incident leaves it as it was: no displayed list is
// built and its raw events stay the same.
TEST_F(RescueSummaryTest, IncidentLeftAsItWas)
{
    TestWorkDir dir(false);
    Incident incident(*codes, "rec");
    incident.evtArray() = raw({{"EV_PADS_ON", 7}, {"EV_SYS_SHOCK", 20}});
    incident.evtArray().push_back(SectorEvent(65535, -1, -1));
    incident.evtArray().push_back(SectorEvent(65535, -1, at(500)));
    const std::vector<char> signal(static_cast<size_t>(at(30)), 0);
    incident.ecgMemory().AppendData(signal.data(), signal.size());
    const ArrayOfSectorEvents before = incident.evtArray();

    const RescueSummary s = RescueSummary::of(incident);
    EXPECT_EQ(s.durationSamples(), at(30));
    EXPECT_EQ(s.padsOnSample(), at(7));
    ASSERT_EQ(s.shocks().size(), 1u);
    EXPECT_EQ(s.longestPause().from, 0);
    EXPECT_EQ(s.longestPause().to, at(20));

    ASSERT_EQ(incident.evtArray().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(incident.evtArray()[i].getSamps(), before[i].getSamps());
    EXPECT_TRUE(incident.getEventList().empty());

    // An incident without events or signal sums up to nothing.
    Incident empty(*codes, "none");
    const RescueSummary nothing = RescueSummary::of(empty);
    EXPECT_EQ(nothing.durationSamples(), 0);
    EXPECT_EQ(nothing.analyses(), 0);
    EXPECT_FALSE(nothing.start().IsValid());
}
