// The diagnostics page against the emulated PAD: the test list of each model,
// the picture and countdown of every step for each model and label type, and
// every result the page reports, acted out by the emulator (keys, time-outs,
// faults, batteries, charges, a PAD unplugged mid-test).
//
// The tests' waits run on ticks of 2 ms instead of 100 ms; what the status bar
// shows (each change of a field's text), and which picture is on the canvas as
// it shows it, is recorded by a status bar standing in for the window's own.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include "FSTCanvas.h"
#include "KVLPAD.h"
#include "PadWindowFixture.h"
#include "NS_Prompts.h"

namespace {

struct Shown {
    int field;
    wxString text;
    int picture; // on the canvas when the text was shown
};

class RecordingStatusBar : public wxStatusBar {
public:
    explicit RecordingStatusBar(wxFrame* frame) : wxStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, "status_line")
    {
        SetFieldsCount(2);
    }
    // Called for every text that differs from the one its field shows.
    void DoUpdateStatusText(int field) override
    {
        wxStatusBar::DoUpdateStatusText(field);
        const wxString text = GetStatusText(field);
        shown.push_back({field, text, canvas ? canvas->GetCurrentImage() : -1});
        if (onText)
            onText(field, text);
    }
    // The field-1 texts that contain part, each with its picture.
    std::vector<std::pair<wxString, int>> field1(const wxString& part) const
    {
        std::vector<std::pair<wxString, int>> out;
        for (const Shown& s : shown)
            if (s.field == 1 && s.text.Contains(part))
                out.emplace_back(s.text, s.picture);
        return out;
    }

    std::vector<Shown> shown;
    FSTCanvas* canvas = nullptr;
    std::function<void(int, const wxString&)> onText;
};

class PadDiagnostics : public PadWindowFixture {
protected:
    void open(PadSimOptions options)
    {
        if (frame)
            TearDown();
        start(options);
        ASSERT_NE(frame->getPadConnection(), nullptr);
        frame->setDiagnosticTickMs(2);
        wxStatusBar* old = frame->GetStatusBar();
        bar = new RecordingStatusBar(frame);
        frame->SetStatusBar(bar);
        old->Destroy();
        bar->canvas = frame->getTestsCanvas();
        openPage();
    }
    void openPage()
    {
        for (int id : {Frame::ID_PAD_Button, Frame::ID_Settings_PAD_Button, Frame::ID_Diagnostic_Button})
            click(id);
        ASSERT_EQ(frame->getCurrentPage(), Frame::diagPAD);
    }
    // Selects a test by its text and presses Start; the test has ended when
    // this returns.
    void run(const wxString& description)
    {
        ASSERT_TRUE(frame->getDiagnosticCombo()->SetStringSelection(description)) << description;
        bar->shown.clear();
        // Pressed while the window's event loop runs, as in the program.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        click(Frame::ID_Start_Tests_Button);
        EXPECT_FALSE(frame->isPadTestActive());
        EXPECT_TRUE(frame->getDiagnosticCombo()->IsEnabled());
        EXPECT_TRUE(frame->FindWindow(Frame::ID_Start_Tests_Button)->IsEnabled());
    }
    std::string ctl() const { return pad->sim().controlPath(); }
    wxArrayString listed() const { return frame->getDiagnosticCombo()->GetStrings(); }

    RecordingStatusBar* bar = nullptr;
};

PadSimOptions model(bool autoShock, int labelType)
{
    PadSimOptions o = EmulatedPad::quickOptions();
    o.autoShock = autoShock;
    o.labelType = static_cast<unsigned char>(labelType);
    return o;
}

const wxString kWarning = wxString("This test significantly depletes the battery.") + "\n" +
                          "Are you sure you want to continue?";

} // namespace

// Each model and label type: the list, the picture of every step of the
// indicator, beep and key tests, the countdown texts, and the resting picture.
TEST_F(PadDiagnostics, PicturesAndCountdownsPerModelAndLabel)
{
    using F = FSTCanvas;
    const struct {
        const char* what;
        bool autoShock;
        int labelType;
        std::vector<int> perSecond; // "All LED icons", at 25 ... 1 sec remaining
        int none, beep, shockKey, onOffKey;
    } cases[] = {
        // Older label: pads, placement, shock, stand clear, CPR.
        {"manual, older label", false, 0,
         {F::LED_PADS_IMG, F::LED_PADS_PLACE_IMG, F::LED_SHOCK_IMG, F::LED_STAND_CLEAR_IMG, F::LED_CPR_IMG},
         F::LED_NONE_IMG, F::BEEP_IMG, F::LED_SHOCK_NOW_IMG, F::LED_ON_OFF_NOW_IMG},
        // CPR label: the CPR bar fills, 4 LEDs for 1 s, 8 for 1 s, all for 3 s.
        {"manual, CPR label", false, 1,
         {F::CPR_LED_PADS_IMG, F::CPR_LED_PADS_PLACE_IMG, F::CPR_LED_SHOCK_IMG, F::CPR_LED_STAND_CLEAR_IMG, -1},
         F::CPR_LED_NONE_IMG, F::BEEP_IMG, F::CPR_LED_SHOCK_NOW_IMG, F::CPR_LED_ON_OFF_NOW_IMG},
        // Automatic-shock model: no shock key test.
        {"automatic shock, older label", true, 0,
         {F::LED_AUTO_PADS_IMG, F::LED_AUTO_PADS_PLACEMENT_IMG, F::LED_AUTO_SHOCK_IMG, F::LED_AUTO_CLEAR_IMG,
          F::LED_AUTO_CPR_IMG},
         F::LED_AUTO_NONE_IMG, F::LED_AUTO_BEEP_IMG, -1, F::LED_AUTO_ON_OFF_IMG},
        {"automatic shock, CPR label", true, 1,
         {F::LED_AUTO_PADS_IMG, F::LED_AUTO_PADS_PLACEMENT_IMG, F::LED_AUTO_SHOCK_IMG, F::LED_AUTO_CLEAR_IMG, -1},
         F::LED_AUTO_NONE_IMG, F::LED_AUTO_BEEP_IMG, -1, F::LED_AUTO_ON_OFF_IMG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(model(c.autoShock, c.labelType));
        EXPECT_EQ(frame->getTestsCanvas()->GetCurrentImage(), c.none);
        EXPECT_EQ(listed().size(), c.autoShock ? 9u : 10u);
        EXPECT_EQ(listed().Index("Shock key operation") == wxNOT_FOUND, c.autoShock);
        EXPECT_EQ(frame->getDiagnosticCombo()->GetSelection(), 0);

        run("All LED icons");
        std::vector<int> expected;
        for (int second = 0; second < 25; ++second)
            expected.push_back(c.perSecond[second / 5]);
        if (c.perSecond[4] == -1) // CPR bar on the CPR label
            for (int second = 20; second < 25; ++second)
                expected[second] = second == 20   ? F::CPR_4LED_CPR_IMG
                                   : second == 21 ? F::CPR_8LED_CPR_IMG
                                                  : F::CPR_LED_CPR_IMG;
        auto countdown = bar->field1("sec remaining");
        ASSERT_EQ(countdown.size(), 25u);
        for (int second = 0; second < 25; ++second) {
            EXPECT_EQ(countdown[second].first, wxString::Format("%d sec remaining", 25 - second));
            EXPECT_EQ(countdown[second].second, expected[second]) << "at " << 25 - second << " s";
        }
        EXPECT_EQ(statusText(0), "Test finished");
        EXPECT_EQ(statusText(1), "Lights-up all icons in rotation");
        EXPECT_EQ(frame->getTestsCanvas()->GetCurrentImage(), c.none);

        // The beep's bar: at 0, moving to 4, past "BEEP" to 9, never beyond 13.
        run("Audible beep");
        auto beep = bar->field1("BEEP");
        ASSERT_GE(beep.size(), 7u);
        EXPECT_EQ(beep[0].first, "|....BEEP.....");
        EXPECT_EQ(beep[0].second, c.beep);
        EXPECT_EQ(beep[4].first, "....|BEEP.....");
        EXPECT_EQ(beep[5].first, ".....BEEP.....");
        EXPECT_EQ(beep[6].first, ".....BEEP|....");
        EXPECT_EQ(beep.back().first, ".....BEEP....|"); // the PAD beeps longer than the bar runs
        for (const auto& b : beep)
            EXPECT_EQ(b.first.Freq('|'), b.first == ".....BEEP....." ? 0u : 1u) << b.first;
        EXPECT_EQ(statusText(0), "Test finished");

        if (c.shockKey >= 0) {
            pad->sim().pressKey();
            run("Shock key operation");
            ASSERT_FALSE(bar->field1("Press the shock key now... 5 sec remaining").empty());
            EXPECT_EQ(bar->field1("Press the shock key now... 5 sec remaining")[0].second, c.shockKey);
            EXPECT_EQ(statusText(0), "Shock key pressed");
        }
        pad->sim().pressKey();
        run("On/Off key operation");
        ASSERT_FALSE(bar->field1("Push key now... 5 sec remaining").empty());
        EXPECT_EQ(bar->field1("Push key now... 5 sec remaining")[0].second, c.onOffKey);
        EXPECT_EQ(statusText(0), "On/Off key pressed");
        // The PAD is switched off after the on/off key test.
        EXPECT_TRUE(runUntil([&] { return pad->sim().log().contains("command LOW_VOLT_TEST_CMD"); }, 3000));
        EXPECT_EQ(frame->getTestsCanvas()->GetCurrentImage(), c.none);
    }
}

// The key tests' verdicts when no key comes, and the seconds counted meanwhile
// (a key pressed: PicturesAndCountdownsPerModelAndLabel).
TEST_F(PadDiagnostics, KeyTestResults)
{
    open(model(false, 1));
    // The page tells the user to press the key while the PAD waits, and the verdict after.
    wxString prompt;
    bar->onText = [&](int field, const wxString& text) {
        if (field == 1 && text.StartsWith("Press") && prompt.empty())
            prompt = frame->getTestPrompt()->GetLabel();
    };
    run("Shock key operation"); // no key: the PAD gives up
    bar->onText = nullptr;
    EXPECT_EQ(prompt, "Press the shock key now... 5 sec remaining");
    EXPECT_EQ(statusText(0), "Test timed out");
    EXPECT_EQ(frame->getTestPrompt()->GetLabel(),
              "Test timed out\nThe key was not pressed in time. If it was pressed, the PAD may be faulty.");
    EXPECT_TRUE(frame->getTestPrompt()->IsShownOnScreen());
    EXPECT_TRUE(logText().Contains("Warning: The test timed out."));

    // The key timer counts the seconds while the PAD waits.
    PadSimOptions slow = model(false, 1);
    slow.keyTimeoutMs = 2500;
    open(slow);
    frame->setDiagnosticTickMs(20); // a 200 ms second: 5 s is more than the PAD's 2.5 s
    run("On/Off key operation");
    EXPECT_EQ(statusText(0), "Test timed out");
    auto ticks = bar->field1("Push key now...");
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].first, "Push key now... 5 sec remaining");
    EXPECT_EQ(ticks[1].first, "Push key now... 4 sec remaining");
    EXPECT_EQ(ticks[2].first, "Push key now... 3 sec remaining");
}

// Indicator tests: a fault the PAD reports.
TEST_F(PadDiagnostics, DeviceFault)
{
    open(model(false, 0));
    ASSERT_EQ(control(ctl(), "verdict 0"), "ok");
    run("Pads placement icon");
    EXPECT_EQ(statusText(0), "Test failed");
    EXPECT_EQ(statusText(1), "Device fault!");
    EXPECT_TRUE(logText().Contains("Error: Device fault!"));

    // A failure in "All LED icons" stops the round at that icon.
    ASSERT_EQ(control(ctl(), "verdict 0"), "ok");
    run("All LED icons");
    EXPECT_EQ(statusText(0), "Test failed");
    EXPECT_TRUE(bar->field1("sec remaining").empty());
}

// The charge-up test: every way it ends with the PAD in place.
TEST_F(PadDiagnostics, ChargeUpResults)
{
    PadSimOptions options = model(false, 1);
    options.chargeMs = 1000; // the charge timer ticks every 20 ms meanwhile
    open(options);
    const wxString passed = wxString("Charge-up test passed.") + "\n" + "Battery condition: ";

    // Declined at the warning.
    wxTEST_DIALOG(run("Capacitor charge-up"), riskyQuestion("Warning", kWarning, wxID_NO));
    EXPECT_EQ(statusText(0), "Charge-up test aborted");
    EXPECT_FALSE(pad->sim().log().contains("command RUN_FULL_SELF_TEST_CMD"));

    // A good battery in place: straight to the charge; the verdict from the
    // lowest reading after it.
    const struct {
        int postCharge;
        const char* caption;
        wxString text;
    } verdicts[] = {
        {520, "Test Passed", passed + "OK"},
        {450, "Test Passed", passed + "Low"},
        {300, "Test Failed", wxString("Charge-up test failed.") + "\n" + "Battery empty"},
    };
    for (const auto& v : verdicts) {
        SCOPED_TRACE(v.postCharge);
        ASSERT_EQ(control(ctl(), "post-charge " + std::to_string(v.postCharge)), "ok");
        // No countdown stays on the page or in the status bar beside the verdict.
        wxTEST_DIALOG(run("Capacitor charge-up"), riskyQuestion("Warning", kWarning, wxID_OK),
                      ExpectDialog<wxGenericMessageDialog>([&](wxGenericMessageDialog* box) {
                          EXPECT_EQ(box->GetTitle(), v.caption);
                          EXPECT_EQ(box->GetMessage(), v.text);
                          EXPECT_EQ(frame->getTestPrompt()->GetLabel(), "");
                          EXPECT_EQ(statusText(1), "");
                          return wxID_OK;
                      }));
        EXPECT_EQ(statusText(0), "Test finished");
        EXPECT_TRUE(bar->field1("Insert battery").empty());
        auto estimate = bar->field1("Estimating");
        ASSERT_FALSE(estimate.empty());
        EXPECT_EQ(estimate[0].first, "Estimating 15 sec remaining");
        EXPECT_EQ(estimate[0].second, FSTCanvas::CPR_LED_STAND_CLEAR_IMG);
        // Stand clear blinks, then the shock icon shows until the verdict.
        const std::vector<std::pair<wxString, int>> blink = {
            {"Estimating 14 sec remaining", FSTCanvas::CPR_LED_NONE_IMG},
            {"Estimating 13 sec remaining", FSTCanvas::LED_STAND_CLEAR_IMG},
            {"Estimating 12 sec remaining", FSTCanvas::CPR_LED_NONE_IMG},
            {"Estimating 11 sec remaining", FSTCanvas::LED_STAND_CLEAR_IMG},
            {"Estimating 10 sec remaining", FSTCanvas::CPR_LED_NONE_IMG},
            {"Estimating 9 sec remaining", FSTCanvas::LED_STAND_CLEAR_IMG},
            {"Estimating 8 sec remaining", FSTCanvas::CPR_LED_NONE_IMG},
            {"Estimating 7 sec remaining", FSTCanvas::LED_SHOCK_IMG},
        };
        ASSERT_GE(estimate.size(), blink.size() + 1);
        for (size_t i = 0; i < blink.size(); ++i)
            EXPECT_EQ(estimate[i + 1], blink[i]) << i;
    }
    EXPECT_TRUE(runUntil([&] { return pad->sim().log().count("command LOW_VOLT_TEST_CMD") >= 3; }, 3000));

    // The charge itself fails.
    ASSERT_EQ(control(ctl(), "verdict 4"), "ok");
    wxTEST_DIALOG(run("Capacitor charge-up"), riskyQuestion("Warning", kWarning, wxID_OK),
                  ExpectBox("Test Failed", wxString("Charge-up test failed.") + "\n" +
                                               "Check all connections and try again"));
    EXPECT_EQ(statusText(0), "Test failed");
    EXPECT_EQ(statusText(1), "Device fault!");

    // An empty battery, steady at 600.
    ASSERT_EQ(control(ctl(), "battery 600"), "ok");
    wxTEST_DIALOG(run("Capacitor charge-up"), riskyQuestion("Warning", kWarning, wxID_OK));
    EXPECT_EQ(statusText(0), "Battery empty");
    EXPECT_TRUE(bar->field1("Insert battery").empty());

    // No battery, and none inserted within 15 s: the prompts alternate
    // every 3 s while the seconds count down.
    ASSERT_EQ(control(ctl(), "battery 0"), "ok");
    wxTEST_DIALOG(run("Capacitor charge-up"), riskyQuestion("Warning", kWarning, wxID_OK));
    EXPECT_EQ(statusText(0), "No battery inserted");
    auto insert = bar->field1("Insert battery");
    auto press = bar->field1("press the on/off key");
    ASSERT_EQ(insert.size(), 9u); // 15-13, 9-7, 3-1
    ASSERT_EQ(press.size(), 6u);  // 12-10, 6-4
    EXPECT_EQ(insert.front().first, "15 sec... Insert battery...");
    EXPECT_EQ(insert.front().second, FSTCanvas::INSERT_BAT_IMG);
    EXPECT_EQ(press.front().first, "12 sec... then press the on/off key");
    EXPECT_EQ(press.front().second, FSTCanvas::CPR_LED_ON_OFF_NOW_IMG);
    EXPECT_EQ(insert.back().first, "1 sec... Insert battery...");

    // A battery inserted while prompted: the test goes on to the charge.
    ASSERT_EQ(control(ctl(), "post-charge 520"), "ok");
    bar->onText = [this](int field, const wxString& text) {
        if (field == 1 && text == "14 sec... Insert battery...") {
            EXPECT_EQ(control(ctl(), "battery"), "ok");
        }
    };
    wxTEST_DIALOG(run("Capacitor charge-up"), riskyQuestion("Warning", kWarning, wxID_OK),
                  ExpectBox("Test Passed", passed + "OK"));
    EXPECT_EQ(statusText(0), "Test finished");
    bar->onText = nullptr;
}

// A PAD unplugged during any kind of test, countdown or wait ends the test
// with the communications message; nothing of the test runs on, the link is
// dropped once the test is over, and the PAD plugged in again is linked and
// tested as before.
TEST_F(PadDiagnostics, UnplugDuringEveryKindOfTest)
{
    const wxString generic = "Check all connections and select option again";
    const struct {
        const char* test;
        const char* battery; // control line before the test, or null
        const char* unplugAt; // status text on which the PAD goes
        bool keyTest;         // the key tests give the generic box at once
    } cases[] = {
        {"Pads icon", nullptr, "3 sec remaining", false},
        {"All LED icons", nullptr, "17 sec remaining", false},
        {"CPR icon", nullptr, "4 sec remaining", false}, // the CPR bar's pictures
        {"Audible beep", nullptr, "..|..BEEP.....", false},
        {"Shock key operation", nullptr, "Press the shock key now... 5 sec remaining", true},
        {"On/Off key operation", nullptr, "Push key now... 5 sec remaining", true},
        {"Capacitor charge-up", "battery 0", "14 sec... Insert battery...", false},
        {"Capacitor charge-up", "battery 700", "Estimating 13 sec remaining", false},
    };
    PadSimOptions options = model(false, 1);
    options.chargeMs = 1000;
    open(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unplugAt);
        if (c.battery) {
            ASSERT_EQ(control(ctl(), c.battery), "ok");
        }
        bar->onText = [&](int field, const wxString& text) {
            if (field == 1 && text == c.unplugAt) {
                EXPECT_EQ(control(ctl(), "unplug"), "ok");
                // The system's notice may come first: the link stays while
                // the test uses it.
                frame->deviceNotice();
                EXPECT_NE(frame->getPadConnection(), nullptr);
                EXPECT_EQ(frame->getCurrentPage(), Frame::diagPAD);
            }
        };
        const ExpectBox box("Communications Error", c.keyTest ? generic : NS_Prompts::comms_error());
        if (wxString(c.test) == "Capacitor charge-up") {
            wxTEST_DIALOG(run(c.test), riskyQuestion("Warning", kWarning, wxID_OK), box);
        } else {
            wxTEST_DIALOG(run(c.test), box);
        }
        bar->onText = nullptr;
        EXPECT_EQ(statusText(0), "Test failed - Communications Error");
        EXPECT_EQ(statusText(1), "Check all connections and try again");
        EXPECT_EQ(frame->getTestsCanvas()->GetCurrentImage(), FSTCanvas::CPR_LED_NONE_IMG);

        // Nothing of the test shows anything once it has ended.
        const size_t ended = bar->shown.size();
        ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }));
        EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
        for (size_t i = ended; i < bar->shown.size(); ++i)
            EXPECT_TRUE(bar->shown[i].text == "Welcome to Corda ZOR" || bar->shown[i].text.empty())
                << bar->shown[i].text;
        ASSERT_EQ(control(ctl(), "replug"), "ok");
        ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() != nullptr; }));
        openPage();
    }
    EXPECT_TRUE(logText().Contains("Error: Communications failed during test."));
    run("Stand clear icon");
    EXPECT_EQ(statusText(0), "Test finished");
    EXPECT_EQ(bar->field1("sec remaining").size(), 5u);
}

// A close request during a test ends the test at its next wait; the window
// closes once the test is over.
TEST_F(PadDiagnostics, CloseDuringTest)
{
    open(model(false, 1));
    bar->onText = [&](int field, const wxString& text) {
        if (field == 1 && text == "20 sec remaining")
            frame->Close();
    };
    run("All LED icons");
    EXPECT_FALSE(bar->field1("sec remaining").empty());
    EXPECT_EQ(bar->field1("sec remaining").back().first, "20 sec remaining");
    EXPECT_TRUE(wxPendingDelete.Member(frame));
    EXPECT_TRUE(logText().Contains("Diagnostic test ended: the window is closing"));
}

// Without a PAD: "Run Diagnostic Tests" and Start show the generic box and
// change nothing.
TEST_F(PadDiagnostics, WithoutPad)
{
    open(model(false, 1));
    ASSERT_EQ(control(ctl(), "unplug"), "ok");
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }));
    frame->switchToPane(Frame::settingsPAD);
    bar->shown.clear();
    wxTEST_DIALOG(click(Frame::ID_Diagnostic_Button),
                  ExpectBox("Communications Error", "Check all connections and select option again"));
    EXPECT_EQ(frame->getCurrentPage(), Frame::settingsPAD);
    wxTEST_DIALOG(click(Frame::ID_Start_Tests_Button),
                  ExpectBox("Communications Error", "Check all connections and select option again"));
    EXPECT_TRUE(bar->shown.empty());
    EXPECT_FALSE(frame->isPadTestActive());
}
