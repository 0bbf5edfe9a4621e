// The emulator's demo incidents, as the application reads them from the
// PAD's memory, show what the analysis finds: compressions at varied rates
// with ventilation pauses, pauses of their own length around each shock,
// beats and a heart rate where the rhythm is organised.

#include <gtest/gtest.h>

#include <array>

#include <wx/log.h>

#include "Incident.h"
#include "MemorySynthesizer.h"
#include "PADController.h"
#include "PadDemo.h"
#include "PadEventCodes.h"
#include "RescueEvents.h"
#include "SignalAnalysis.h"

namespace {

class DemoRescue : public testing::Test {
protected:
    void SetUp() override
    {
        PadEventCodes codes;
        std::string error;
        ASSERT_TRUE(codes.load((SourceDir() + "/data/VeyOptions/en_veyoptions.conf").ToStdString(), error)) << error;
        std::vector<unsigned char> image;
        std::array<unsigned char, 6> rtc{};
        MemorySynthesizer(codes, 1, 1).build(PadDemo::incidents(), "31415926", image, rtc);
        pc = std::make_unique<PADController>(nullptr, ShippedCatalogue());
        pc->setMemoryImage(image.data(), image.size());
        ASSERT_EQ(pc->fillIncidentListFromImage(rtc.data(), false, nullptr), 0);
        ASSERT_EQ(pc->getList().size(), PadDemo::incidents().size());
    }
    // The demo incident of the given script length (seconds).
    SignalFindings findings(double seconds)
    {
        for (int i = 0; i < static_cast<int>(pc->getList().size()); ++i) {
            Incident incident(ShippedCatalogue(), "demo");
            if (pc->fillIncidentFromImage(incident, i) != 0)
                continue;
            if (std::abs(SignalFindings::seconds(static_cast<int>(incident.ecgSamples())) - seconds) < 2)
                return SignalAnalysis::of(incident);
        }
        ADD_FAILURE() << "no demo incident of " << seconds << " s";
        return SignalFindings();
    }
    wxLogNull quiet;
    TestWorkDir dir{false};
    std::unique_ptr<PADController> pc;
};

TEST_F(DemoRescue, ShockableRescue)
{
    const SignalFindings f = findings(186);
    ASSERT_TRUE(f.hasCompressions());
    ASSERT_TRUE(f.hasBeats());
    // Two stretches of CPR, each in cycles of 30 with breaths between.
    ASSERT_GE(f.series.size(), 3u);
    for (const SignalFindings::Series& s : f.series) {
        EXPECT_LE(s.compressions, 30);
        EXPECT_GE(s.medianRate, 90);
        EXPECT_LE(s.medianRate, 135);
    }
    EXPECT_GT(f.compressionFraction, 0.2);
    EXPECT_LT(f.compressionFraction, 0.6);
    ASSERT_EQ(f.shocks.size(), 2u);
    // No CPR before the first shock; the analysis before the second.
    EXPECT_EQ(f.shocks[0].preShock, -1);
    EXPECT_GT(SignalFindings::seconds(f.shocks[1].preShock), 16);
    EXPECT_LT(SignalFindings::seconds(f.shocks[1].preShock), 20);
    for (const SignalFindings::ShockPauses& p : f.shocks) {
        EXPECT_GT(SignalFindings::seconds(p.postShock), 1.4);
        EXPECT_LT(SignalFindings::seconds(p.postShock), 6.5);
    }
    EXPECT_NE(f.shocks[0].postShock, f.shocks[1].postShock);
    // Sinus rhythm at 82 per minute once CPR has stopped.
    EXPECT_NEAR(f.heartRateAtEnd, 82, 2);
}

TEST_F(DemoRescue, AsystoleRescue)
{
    const SignalFindings f = findings(163);
    ASSERT_TRUE(f.hasCompressions());
    EXPECT_GE(f.series.size(), 4u);
    EXPECT_TRUE(f.shocks.empty());
    EXPECT_TRUE(f.beats.empty());
    EXPECT_EQ(f.heartRateAtEnd, -1);
}

} // namespace
