// fullSelfTest: the indicator timer, the verdict waits and the verdict mapping.
#include "PadLinkFixture.h"

#include <gtest/gtest.h>
#include <wx/log.h>

namespace {

struct Case {
    const char* what;
    int test;
    int param;
    bool pressKey;        // a key press waits on the device before the test
    bool noKeyVerdict;    // the PAD sends no verdict when no key came
    unsigned char charge; // capacitor-charge verdict of the PAD
    int expect;
};

TEST(KVLPADSelfTest, VerdictMapping)
{
    const Case cases[] = {
        // Indicator tests: the verdict echoes the test number.
        {"pads icon", KVLPAD::PADS_ICON, 5, false, false, 9, KVLPAD::SUCCESS},
        {"CPR icon", KVLPAD::CPR_ICON, 5, false, false, 9, KVLPAD::SUCCESS},
        {"all icons (sent as 0xFF)", KVLPAD::ALL_ICONS, 5, false, false, 9, KVLPAD::SUCCESS},
        {"test 10", 10, 5, false, false, 9, KVLPAD::SUCCESS},
        // Beep: the PAD answers after sounding it.
        {"beep", KVLPAD::AUDIBLE_BEEP, 5, false, false, 9, KVLPAD::SUCCESS},
        // Key tests: a press gives the test number, none within the PAD's own
        // time-out gives 0xFF, no verdict within param seconds gives -500.
        {"shock key pressed", KVLPAD::SHOCK_KEY, 2, true, false, 9, KVLPAD::SUCCESS},
        {"on/off key pressed", KVLPAD::ON_OF_KEY, 2, true, false, 9, KVLPAD::SUCCESS},
        {"shock key not pressed", KVLPAD::SHOCK_KEY, 2, false, false, 9, KVLPAD::KEY_TIMEOUT},
        {"on/off key not pressed", KVLPAD::ON_OF_KEY, 2, false, false, 9, KVLPAD::KEY_TIMEOUT},
        {"no key verdict", KVLPAD::SHOCK_KEY, 1, false, true, 9, KVLPAD::TIMEOUT},
        // Capacitor charge: 9 and 13 pass, anything else is a device fault.
        {"charge 9", KVLPAD::CAP_CHARGE, 5, false, false, 9, KVLPAD::SUCCESS},
        {"charge 13", KVLPAD::CAP_CHARGE, 5, false, false, 13, KVLPAD::SUCCESS},
        {"charge 4", KVLPAD::CAP_CHARGE, 5, false, false, 4, KVLPAD::DEVICE_FAULT},
        // Above 10: refused before anything is sent.
        {"test 11", 11, 5, false, false, 9, KVLPAD::INVALID_TEST_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadSimOptions o = EmulatedPad::quickOptions();
        o.chargeVerdict = c.charge;
        o.faults.noKeyVerdict = c.noKeyVerdict;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        if (c.pressKey)
            pad.sim().pressKey();
        wxLogNull quiet;
        EXPECT_EQ(link->fullSelfTest(c.test, c.param), c.expect);
        if (c.expect == KVLPAD::TIMEOUT) {
            EXPECT_EQ(link->getLastStatus(), KVLPAD::TIMEOUT);
        }
        // The link stays in step for the next exchange.
        unsigned char version[3];
        EXPECT_EQ(link->getSWVersion(version), KVLPAD::SUCCESS);
    }
}

TEST(KVLPADSelfTest, FailedChargeIsLogged)
{
    PadSimOptions o = EmulatedPad::quickOptions();
    o.chargeVerdict = 4;
    EmulatedPad pad(o);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());

    class Capture : public wxLog {
    public:
        wxString text;
        wxLogLevel level = 0;

    protected:
        void DoLogRecord(wxLogLevel lvl, const wxString& msg, const wxLogRecordInfo&) override
        {
            level = lvl;
            text = msg;
        }
    } capture;
    wxLog* previous = wxLog::SetActiveTarget(&capture);
    EXPECT_EQ(link->fullSelfTest(KVLPAD::CAP_CHARGE, 5), KVLPAD::DEVICE_FAULT);
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(capture.level, wxLOG_Error);
    EXPECT_EQ(capture.text, "Charge test failed with return code: 4");
}

TEST(KVLPADSelfTest, SilentPadFailsWithinTheWaits)
{
    struct Silent {
        const char* what;
        int test;
        int expect;
    };
    const Silent cases[] = {
        // The indicator timer gets no acknowledgement.
        {"indicator", KVLPAD::PADS_ICON, KVLPAD::COMMS_FAIL},
        // The test command gets no acknowledgement.
        {"beep", KVLPAD::AUDIBLE_BEEP, KVLPAD::COMMS_FAIL},
    };
    for (const Silent& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedPad pad;
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        PadFaults f;
        f.silent = true;
        pad.device().setFaults(f);
        EXPECT_EQ(link->fullSelfTest(c.test, 5), c.expect);
    }
}

} // namespace
