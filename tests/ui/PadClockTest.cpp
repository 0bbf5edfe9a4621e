// "Manage PAD Clock" against the emulated PAD: the two clocks in their
// formats, Synchronize setting the PAD's UTC clock from local time, the ways
// the dialog closes, and a PAD that stops answering while it is open.
//
// The emulator's clock is held still and the dialog's local clock is fixed,
// so what the dialog shows and what the PAD holds are compared exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "KVLPAD.h"
#include "PadWindowFixture.h"
#include "ScopedTimeZone.h"
#include "TimeDlg.h"

namespace {

using PadClock = PadWindowFixture;

const wxString kCommsMessage =
    "There was a problem communicating with the device.\n\nTry re-making the connection and try again";

wxString field(wxDialog* dialog, int id)
{
    auto* text = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    return text ? text->GetValue() : wxString("(no field)");
}

void clickIn(wxDialog* dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(event);
}

// Runs the clock dialog for real when it is opened: once ready() holds (asked
// every 50 ms inside the dialog's modal loop), act() ends it. Message boxes
// are recorded and answered OK.
class ClockDialogDriver : public wxModalDialogHook {
public:
    ClockDialogDriver(std::function<bool(TimeDlg*)> ready, std::function<void(TimeDlg*)> act)
        : m_ready(std::move(ready)), m_act(std::move(act))
    {
        Register();
    }
    ~ClockDialogDriver() override { Unregister(); }

    int opened = 0;
    std::vector<wxString> boxes; // caption, then message, of each box
    bool timerStoppedAtBox = true;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog)) {
            boxes.push_back(box->GetTitle());
            boxes.push_back(box->GetMessage());
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* clock = dynamic_cast<TimeDlg*>(w); clock && clock->isClockRunning())
                    timerStoppedAtBox = false;
            return wxID_OK;
        }
        auto* clock = dynamic_cast<TimeDlg*>(dialog);
        if (!clock)
            return wxID_NONE;
        ++opened;
        m_poll.Bind(wxEVT_TIMER, [this, clock](wxTimerEvent&) {
            if (!m_ready(clock))
                return;
            m_poll.Stop();
            m_act(clock);
        });
        m_poll.Start(50);
        return wxID_NONE; // shown for real
    }
    void Exit(wxDialog* dialog) override
    {
        if (dynamic_cast<TimeDlg*>(dialog))
            m_poll.Stop();
    }

private:
    std::function<bool(TimeDlg*)> m_ready;
    std::function<void(TimeDlg*)> m_act;
    wxTimer m_poll;
};

// PAD page, PAD settings page, "Check/Set PAD Time".
void openClock(Frame* frame)
{
    for (int id : {Frame::ID_PAD_Button, Frame::ID_Settings_PAD_Button, Frame::ID_PADTime_Button}) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
}

int getTimeCommands(EmulatedPad& pad)
{
    return int(pad.sim().log().count("command GET_TIME_CMD"));
}

} // namespace

// Both clocks as local time in the dialog's formats, and Synchronize storing
// the local time as UTC on the PAD, which the next ticks then show: in time
// zones without and with daylight saving, on both sides of its change.
TEST_F(PadClock, ShowsBothClocksAndSynchronizesTheUtcClock)
{
    start(EmulatedPad::quickOptions());
    ASSERT_NE(frame->getPadConnection(), nullptr);
    pad->device().holdClock(true);
    const struct {
        const char* tz;
        PadDateTime padUtc;
        const char* padDate;
        const char* padTime;
        int localFields[6]; // year, month, day, hour, minute, second
        const char* localDate;
        const char* localTime;
        PadDateTime syncedUtc;
    } cases[] = {
        // Central Europe in winter (UTC+1): the example date of the format.
        {ScopedTimeZone::Berlin, {2013, 3, 5, 11, 22, 33}, "Tue, 5 Mar 2013", "12:22:33",
         {2013, 3, 5, 9, 0, 7}, "Tue, 5 Mar 2013", "09:00:07", {2013, 3, 5, 8, 0, 7}},
        // Summer time (UTC+2): the PAD's evening is the next local day; the
        // computer's time is just after the change to summer time.
        {ScopedTimeZone::Berlin, {2024, 6, 30, 22, 30, 0}, "Mon, 1 Jul 2024", "00:30:00",
         {2024, 3, 31, 3, 30, 0}, "Sun, 31 Mar 2024", "03:30:00", {2024, 3, 31, 1, 30, 0}},
        // India, no daylight saving, half an hour off: the PAD's last day of
        // 2099 is already 2100 here; a leap day's early morning is the day before in UTC.
        {"IST-5:30", {2099, 12, 31, 20, 0, 0}, "Fri, 1 Jan 2100", "01:30:00",
         {2024, 2, 29, 5, 15, 59}, "Thu, 29 Feb 2024", "05:15:59", {2024, 2, 28, 23, 45, 59}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.localDate);
        ScopedTimeZone zone(c.tz);
        pad->device().setClockUtc(c.padUtc);
        const wxDateTime local(c.localFields[2], wxDateTime::Month(c.localFields[1] - 1), c.localFields[0],
                               c.localFields[3], c.localFields[4], c.localFields[5]);
        TimeDlg dialog(frame->getPadConnection(), frame, TimeDlg::ID_TIMEDLG, wxString(), wxDefaultPosition,
                       wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, [local] { return local; });
        dialog.Show();
        // The first tick runs as the dialog is made.
        EXPECT_EQ(field(&dialog, TimeDlg::ID_LOCALDATETXT), c.localDate);
        EXPECT_EQ(field(&dialog, TimeDlg::ID_LOCALTIMETXT), c.localTime);
        EXPECT_EQ(field(&dialog, TimeDlg::ID_BATTERYDATETXT), c.padDate);
        EXPECT_EQ(field(&dialog, TimeDlg::ID_BATTERYTIMETXT), c.padTime);
        EXPECT_TRUE(dialog.isClockRunning());

        clickIn(&dialog, TimeDlg::ID_synchronize_btn);
        const PadDateTime held = pad->device().clockUtc();
        EXPECT_EQ(held.year, c.syncedUtc.year);
        EXPECT_EQ(held.month, c.syncedUtc.month);
        EXPECT_EQ(held.day, c.syncedUtc.day);
        EXPECT_EQ(held.hour, c.syncedUtc.hour);
        EXPECT_EQ(held.minute, c.syncedUtc.minute);
        EXPECT_EQ(held.second, c.syncedUtc.second);
        EXPECT_TRUE(dialog.isClockRunning()) << "the clock runs on after Synchronize";
        // The next ticks show what the PAD now holds: the local time.
        EXPECT_TRUE(runUntil([&] {
            return field(&dialog, TimeDlg::ID_BATTERYTIMETXT) == c.localTime &&
                   field(&dialog, TimeDlg::ID_BATTERYDATETXT) == c.localDate;
        })) << field(&dialog, TimeDlg::ID_BATTERYDATETXT) << " " << field(&dialog, TimeDlg::ID_BATTERYTIMETXT);
    }
}

// The clock button of the PAD settings page opens the dialog; Close, Escape
// and the close box each end it, and nothing of it goes on asking the PAD.
TEST_F(PadClock, OpensFromThePadSettingsPageAndClosesEveryWay)
{
    start(EmulatedPad::quickOptions());
    ASSERT_NE(frame->getPadConnection(), nullptr);
    enum class Way { CloseButton, Escape, CloseBox };
    for (Way way : {Way::CloseButton, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(int(way));
        frame->switchToPane(Frame::mainPage);
        const int before = getTimeCommands(*pad);
        ClockDialogDriver driver(
            // Ticking: the PAD was asked at least twice (the first tick and the timer).
            [&](TimeDlg* dlg) {
                return getTimeCommands(*pad) >= before + 2 && !field(dlg, TimeDlg::ID_BATTERYDATETXT).empty();
            },
            [way](TimeDlg* dlg) {
                switch (way) {
                case Way::CloseButton: clickIn(dlg, TimeDlg::ID_close_btn); break;
                case Way::Escape: {
                    wxKeyEvent key(wxEVT_CHAR_HOOK);
                    key.m_keyCode = WXK_ESCAPE;
                    key.SetEventObject(dlg);
                    dlg->GetEventHandler()->ProcessEvent(key);
                    break;
                }
                case Way::CloseBox: dlg->Close(); break;
                }
            });
        ASSERT_TRUE(frame->FindWindow(Frame::ID_PADTime_Button)->IsEnabled());
        openClock(frame);
        ASSERT_EQ(driver.opened, 1);
        EXPECT_TRUE(driver.boxes.empty());
        EXPECT_EQ(frame->getCurrentPage(), Frame::settingsPAD);
        for (wxWindow* w : wxTopLevelWindows)
            EXPECT_EQ(dynamic_cast<TimeDlg*>(w), nullptr) << "the dialog is gone";
        // Nothing asks the PAD for its time any more.
        const int after = getTimeCommands(*pad);
        runUntil([] { return false; }, 1200);
        EXPECT_EQ(getTimeCommands(*pad), after);
    }
}

// Unplugged while the dialog is open: the first failed read stops the clock,
// shows the communications message once and closes the dialog; the window
// then drops the link, and the PAD plugged in again works with the dialog.
TEST_F(PadClock, FirstFailedReadClosesOnce)
{
    start(EmulatedPad::quickOptions());
    ASSERT_NE(frame->getPadConnection(), nullptr);
    const std::string ctl = pad->sim().controlPath();
    {
        ClockDialogDriver driver([](TimeDlg* dlg) { return !field(dlg, TimeDlg::ID_BATTERYDATETXT).empty(); },
                                 [&](TimeDlg*) { EXPECT_EQ(control(ctl, "unplug"), "ok"); });
        openClock(frame);
        ASSERT_EQ(driver.opened, 1);
        ASSERT_EQ(driver.boxes.size(), 2u) << "one message";
        EXPECT_EQ(driver.boxes[0], "Communications Error");
        EXPECT_EQ(driver.boxes[1], kCommsMessage);
        EXPECT_TRUE(driver.timerStoppedAtBox);
        // The device change waited for the dialog; now the link goes.
        ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }));
        EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
        EXPECT_EQ(driver.boxes.size(), 2u) << "no second message";
    }

    ASSERT_EQ(control(ctl, "replug"), "ok");
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() != nullptr; }));
    pad->device().holdClock(true);
    pad->device().setClockUtc({2030, 7, 14, 10, 0, 0});
    ScopedTimeZone zone("UTC0");
    ClockDialogDriver again([](TimeDlg* dlg) { return field(dlg, TimeDlg::ID_BATTERYDATETXT) == "Sun, 14 Jul 2030"; },
                            [](TimeDlg* dlg) { clickIn(dlg, TimeDlg::ID_close_btn); });
    openClock(frame);
    EXPECT_EQ(again.opened, 1);
    EXPECT_TRUE(again.boxes.empty());
}

// A link whose PAD no longer answers when the dialog is made: one message,
// and the dialog is never shown.
TEST_F(PadClock, PadSilentAtOpeningShowsTheMessageOnly)
{
    start(EmulatedPad::quickOptions());
    KVLPAD* link = frame->getPadConnection();
    ASSERT_NE(link, nullptr);
    // No events run before the dialog is made, so the window keeps the link.
    pad->sim().unplug();
    ClockDialogDriver driver([](TimeDlg*) { return true; }, [](TimeDlg* dlg) { clickIn(dlg, TimeDlg::ID_close_btn); });
    TimeDlg dialog(link, frame);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(driver.opened, 0);
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[1], kCommsMessage);
    EXPECT_FALSE(dialog.isClockRunning());
}
