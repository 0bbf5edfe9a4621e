// A PAD plugged in or out is noticed from the device's own notice, not from
// the main window's polling timer: with every timer event of the window held
// back, the window still follows the plug.
#include <gtest/gtest.h>

#include <wx/timer.h>

#include "KVLPAD.h"
#include "PadWindowFixture.h"

using PadNotice = PadWindowFixture;

TEST_F(PadNotice, FollowsThePlugWithoutTheTimer)
{
    if (EmulatedPad::overUsb())
        GTEST_SKIP() << "the stand-in USB bus announces no changes; its changes are polled";
    start(EmulatedPad::quickOptions());
    ASSERT_NE(frame->getPadConnection(), nullptr);
    // Bound last, so asked first: the window's timers never tick from here on.
    int held = 0;
    frame->Bind(wxEVT_TIMER, [&held](wxTimerEvent&) { ++held; });

    const std::string ctl = pad->sim().controlPath();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(control(ctl, "unplug"), "ok");
        ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }, 5000)) << i;
        ASSERT_EQ(control(ctl, "replug"), "ok");
        ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() != nullptr; }, 5000)) << i;
        EXPECT_TRUE(frame->getPadConnection()->commsGood()) << i;
    }
}
