// The PAD diagnostics page: the test table, the indicator, beep and key tests,
// the countdowns, the timers and the report of every test. The capacitor
// charge-up test is in wxCordaMainFrmChargeTest.cpp.
//
// A test runs inside OnStartClick on the GUI thread. Its waits run a nested
// event loop that a one-shot timer ends, so the window keeps repainting and
// the test's own timers tick while the processor stays idle. Meanwhile the
// Start button and the test list are disabled, Back does nothing, a
// device-change notice waits until the test is over (isLinkInUse) and a close
// request ends the test at its next wait and closes the window afterwards.
#include "wxCordaMainFrm.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include "CordaMessageBox.h"
#include "FSTCanvas.h"
#include "KVLPAD.h"
#include "PadHistoryRecorder.h"
#include "dialogs/NS_Prompts.h"

namespace {

// Seconds an indicator stays lit, and how long the PAD waits for a key.
constexpr int kSelfTestParam = 5;
// A second of countdown is this many ticks. Every wait and timer turns ticks into milliseconds by
// multiplying by mi_diagTickMs, so the pace of all tests follows that one field.
constexpr int kTicksPerSecond = 10;
// The beep test's progress text: a bar "|" moving along dots, past the word "BEEP".
wxString beepWord()
{
    // TRANSLATORS: the sound the PAD makes, shown in capitals in the beep test's moving bar.
    return _("BEEP");
}

} // namespace

// The close handler lets a close request that arrives while a test is on the stack be held back
// until the test has unwound.
void wxCordaMainFrm::bindDiagnosticHandlers()
{
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnPADDiagnosticClick, this, ID_Diagnostic_Button);
    Bind(wxEVT_COMBOBOX, &wxCordaMainFrm::OnComboChange, this, ID_Tests_Combo);
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnStartClick, this, ID_Start_Tests_Button);
    Bind(wxEVT_TIMER, &wxCordaMainFrm::OnBeepTimer, this, ID_Beep_Completion_Timer);
    Bind(wxEVT_TIMER, &wxCordaMainFrm::OnKeyTimer, this, ID_Push_Key_Timer);
    Bind(wxEVT_TIMER, &wxCordaMainFrm::OnChargeTestTimer, this, ID_Charge_Test_Timer);
    Bind(wxEVT_CLOSE_WINDOW, &wxCordaMainFrm::OnCloseDuringTest, this);
}

// Rows are added in a fixed order, and the combo box gets one row per entry in the same order, so
// combo row i is mp_testDescriptorArray[i]. mb_isAutoShock must already be current, so
// FindDeviceType has to run first.
void wxCordaMainFrm::setupTestDescriptors()
{
    mp_testDescriptorArray.clear();
    auto add = [this](const wxString& description, const wxString& details, int id) {
        mp_testDescriptorArray.emplace_back(description, details, id);
    };
    add(_("All LED icons"), _("Lights-up all icons in rotation"), KVLPAD::ALL_ICONS);
    add(_("Pads icon"), _("Lights up the pads icons"), KVLPAD::PADS_ICON);
    add(_("Pads placement icon"), _("Lights up the pads placement icons"), KVLPAD::PADS_PLACEMENT_ICON);
    add(_("Shock key icon"), _("Lights up the shock key icons"), KVLPAD::SHOCK_ICON);
    add(_("Stand clear icon"), _("Lights up the stand clear icons"), KVLPAD::STAND_CLEAR_ICON);
    add(_("CPR icon"), _("Lights up the CPR icons"), KVLPAD::CPR_ICON);
    add(_("Audible beep"), _("Plays the audible beep"), KVLPAD::AUDIBLE_BEEP);
    // The automatic-shock model has no shock key.
    if (!mb_isAutoShock)
        add(_("Shock key operation"), _("Tests that the shock key works"), KVLPAD::SHOCK_KEY);
    add(_("On/Off key operation"), _("Tests that the on/off key works"), KVLPAD::ON_OF_KEY);
    add(_("Capacitor charge-up"), _("Performs a capacitor charge-up test"), KVLPAD::CAP_CHARGE);
}

// FindDeviceType runs before the descriptors are rebuilt, so the shock key row is left out for the
// automatic-shock model.
void wxCordaMainFrm::setupDiagnosticTests()
{
    wxComboBox* combo = getDiagnosticCombo();
    combo->Clear();
    FindDeviceType();
    setupTestDescriptors();
    for (const TestDescriptor& test : mp_testDescriptorArray)
        combo->Append(test.getDescription());
    // The descriptor list always has at least nine rows, so row 0 always exists.
    combo->SetSelection(0);
    if (mp_testPrompt)
        mp_testPrompt->SetLabel(wxString());
}

void wxCordaMainFrm::OnPADDiagnosticClick(wxCommandEvent& event)
{
    if (!mp_padConnection) {
        showGenericCommsError();
        return;
    }
    setupDiagnosticTests();
    switchToPane(event);
}

void wxCordaMainFrm::OnComboChange(wxCommandEvent&)
{
    // GetSelection gives a negative row when nothing is selected, hence the range check before
    // indexing.
    int row = getDiagnosticCombo()->GetSelection();
    if (row >= 0 && row < int(mp_testDescriptorArray.size()))
        SetStatusText(mp_testDescriptorArray[row].getDetails(), 1);
}

bool wxCordaMainFrm::padLinkGood()
{
    return mp_padConnection && mp_padConnection->commsGood();
}

// The variants are tried in priority order: the automatic-shock picture, then the new-label
// picture (also used by automatic-shock devices), then the plain one. A negative value skips a
// variant. For example, an automatic-shock device with autoShock -1 gets newLabel, and a plain
// device with isNewLabel false gets other.
int wxCordaMainFrm::choosePicture(int autoShock, int newLabel, int other, bool isNewLabel) const
{
    if (mb_isAutoShock && autoShock >= 0)
        return autoShock;
    if ((mb_isAutoShock || isNewLabel) && newLabel >= 0)
        return newLabel;
    return other;
}

// Runs a nested event loop until a one-shot timer ends it, so painting and the test timers keep
// going during the wait. Returns false if a close was requested before or during the wait. The
// outer loop pointer is saved and restored, so OnCloseDuringTest always ends the innermost running
// wait.
bool wxCordaMainFrm::diagnosticWait(int ticks)
{
    if (mb_closeAfterTest)
        return false;
    wxGUIEventLoop loop;
    wxTimer done;
    done.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
    // The interval is at least 1 ms, so a count of zero ticks still gives a timer that fires.
    done.StartOnce(std::max(1, ticks * mi_diagTickMs));
    wxEventLoopBase* outer = mp_diagWaitLoop;
    mp_diagWaitLoop = &loop;
    loop.Run();
    mp_diagWaitLoop = outer;
    return !mb_closeAfterTest;
}

// With no test running, Skip lets the normal close go ahead. Otherwise the flag makes every later
// diagnosticWait return false at once, and OnStartClick destroys the window afterwards.
void wxCordaMainFrm::OnCloseDuringTest(wxCloseEvent& event)
{
    if (!mb_padTestActive) {
        event.Skip();
        return;
    }
    // The test on the stack still uses this window: end it at its next wait
    // and close once it has unwound.
    mb_closeAfterTest = true;
    if (mp_diagWaitLoop)
        mp_diagWaitLoop->ScheduleExit();
}

// Replacing mp_timer destroys any earlier test timer, so only one test timer exists at a time.
// This timer repeats; it is not one-shot.
void wxCordaMainFrm::startTestTimer(int id, int periodTicks)
{
    mp_timer = std::make_unique<wxTimer>(this, id);
    mp_timer->Start(std::max(1, periodTicks * mi_diagTickMs));
}

// It can be called when no timer exists, and OnStartClick calls it after every test.
void wxCordaMainFrm::stopTestTimer()
{
    if (mp_timer)
        mp_timer->Stop();
    mp_timer.reset();
}

bool wxCordaMainFrm::doCountdownWithCommsCheck(int offset)
{
    return doCountdownWithCommsCheck2(offset, kSelfTestParam);
}

// Shows offset + i for i running from seconds down to 1. For example, offset 20 with 5 seconds
// shows 25, 24 … 21. Before each one-second wait it checks the link; it stops with false when the
// link fails or the window is closing.
bool wxCordaMainFrm::doCountdownWithCommsCheck2(int offset, int seconds)
{
    for (int i = seconds; i >= 1; --i) {
        showTestPrompt(wxString::Format(_("%d sec remaining"), offset + i));
        if (!padLinkGood())
            return false;
        if (!diagnosticWait(kTicksPerSecond))
            return false;
    }
    return true;
}

void wxCordaMainFrm::OnStartClick(wxCommandEvent&)
{
    // The waits run nested event loops, so a second Start event could arrive while a test is still
    // on the stack.
    if (mb_padTestActive)
        return;
    if (!mp_padConnection) {
        showGenericCommsError();
        return;
    }
    FindDeviceType();
    // A label type of 1 selects the new-label pictures; FindDeviceType has just refreshed it.
    const bool newLabel = mi_padLabelType == 1;

    startTestButton()->Disable();
    getDiagnosticCombo()->Disable();
    mi_keyTestID = 0;
    mb_commsErrorShown = false;
    int testID = 0;
    bool found = false;
    // The test is found by matching the combo box text against the descriptions. If nothing
    // matches, found stays false and the result is INVALID_TEST_ID.
    for (const TestDescriptor& test : mp_testDescriptorArray)
        if (test.getDescription() == getDiagnosticCombo()->GetValue()) {
            testID = test.getID();
            found = true;
            break;
        }
    SetStatusText(_("Test running..."), 0);
    showTestPrompt(wxString());
    // Set before the test runs, so isLinkInUse holds back device-change notices and
    // OnCloseDuringTest defers a close until it is cleared.
    mb_padTestActive = true;

    int rtn = found ? runTest(testID, newLabel) : int(KVLPAD::INVALID_TEST_ID);
    // Any timer a test left running is stopped before results are shown.
    stopTestTimer();
    // The key tests return their own test id on success, so those ids count as a pass. The link is
    // recorded only while it still answers.
    if (found)
        padHistory().record(padLinkGood() ? mp_padConnection.get() : nullptr, PadOperation::SelfTest,
                            rtn == KVLPAD::SUCCESS || rtn == SUCCESS_NO_MSG || rtn == KVLPAD::SHOCK_KEY ||
                                rtn == KVLPAD::ON_OF_KEY,
                            rtn, wxString::Format("%d", testID));

    getTestsCanvas()->ChangeImageTo(
        choosePicture(FSTCanvas::LED_AUTO_NONE_IMG, FSTCanvas::CPR_LED_NONE_IMG, FSTCanvas::LED_NONE_IMG, newLabel));
    int row = getDiagnosticCombo()->GetSelection();
    SetStatusText(row >= 0 && row < int(mp_testDescriptorArray.size()) ? mp_testDescriptorArray[row].getDetails()
                                                                         : wxString(),
                  1);
    // Only the on/off key and charge-up tests power the PAD down afterwards, and only while the
    // link still answers.
    if ((testID == KVLPAD::ON_OF_KEY || testID == KVLPAD::CAP_CHARGE) && padLinkGood() &&
        mp_padConnection->powerDownPAD() != KVLPAD::SUCCESS)
        wxLogWarning("Failed to power down PAD!");
    // The window is about to be destroyed, so no result is shown.
    if (!mb_closeAfterTest)
        reportTestResult(rtn);

    startTestButton()->Enable();
    mb_padTestActive = false;
    getDiagnosticCombo()->Enable();
    // The flags and controls are restored first, so nothing later sees a test as active on a
    // destroyed window.
    if (mb_closeAfterTest) {
        wxLogMessage("Diagnostic test ended: the window is closing");
        Destroy();
    }
}

int wxCordaMainFrm::runTest(int testID, bool newLabel)
{
    switch (testID) {
    // Runs each icon from PADS_ICON through CPR_ICON in KVLPAD's numbering and stops at the first
    // result that is not SUCCESS. The offset drops by kSelfTestParam before each icon, so the
    // first icon counts 25 to 21, the next 20 to 16, and so on.
    case KVLPAD::ALL_ICONS: {
        int rtn = KVLPAD::SUCCESS;
        int offset = 25;
        for (int icon = KVLPAD::PADS_ICON; icon <= KVLPAD::CPR_ICON && rtn == KVLPAD::SUCCESS; ++icon) {
            offset -= kSelfTestParam;
            rtn = runIconTest(icon, offset, newLabel);
        }
        return rtn;
    }
    case KVLPAD::PADS_ICON:
    case KVLPAD::PADS_PLACEMENT_ICON:
    case KVLPAD::SHOCK_ICON:
    case KVLPAD::STAND_CLEAR_ICON:
    case KVLPAD::CPR_ICON: return runIconTest(testID, 0, newLabel);
    case KVLPAD::AUDIBLE_BEEP: return runBeepTest();
    case KVLPAD::SHOCK_KEY:
    case KVLPAD::ON_OF_KEY: return runKeyTest(testID, newLabel);
    case KVLPAD::CAP_CHARGE: return runChargeTest(newLabel);
    default: return KVLPAD::INVALID_TEST_ID;
    }
}

int wxCordaMainFrm::runIconTest(int testID, int offset, bool newLabel)
{
    // For a labelled PAD the CPR picture moves through three stages: 1 s showing 5, 1 s showing 4,
    // then 3 s showing 3 to 1. That makes five seconds in all, matching kSelfTestParam. A failed
    // countdown turns the result into COMMS_FAIL.
    if (testID == KVLPAD::CPR_ICON && mi_padLabelType != 0) {
        // The CPR bar fills up: four LEDs, eight LEDs, then the whole icon.
        getTestsCanvas()->ChangeImageTo(FSTCanvas::CPR_4LED_CPR_IMG);
        int rtn = mp_padConnection->fullSelfTest(KVLPAD::CPR_ICON, kSelfTestParam);
        if (!doCountdownWithCommsCheck2(4, 1))
            rtn = KVLPAD::COMMS_FAIL;
        getTestsCanvas()->ChangeImageTo(FSTCanvas::CPR_8LED_CPR_IMG);
        if (!doCountdownWithCommsCheck2(3, 1))
            rtn = KVLPAD::COMMS_FAIL;
        getTestsCanvas()->ChangeImageTo(FSTCanvas::CPR_LED_CPR_IMG);
        if (!doCountdownWithCommsCheck2(0, 3))
            rtn = KVLPAD::COMMS_FAIL;
        return rtn;
    }
    int picture = FSTCanvas::LED_NONE_IMG;
    switch (testID) {
    case KVLPAD::PADS_ICON:
        picture = choosePicture(FSTCanvas::LED_AUTO_PADS_IMG, FSTCanvas::CPR_LED_PADS_IMG, FSTCanvas::LED_PADS_IMG,
                                newLabel);
        break;
    case KVLPAD::PADS_PLACEMENT_ICON:
        picture = choosePicture(FSTCanvas::LED_AUTO_PADS_PLACEMENT_IMG, FSTCanvas::CPR_LED_PADS_PLACE_IMG,
                                FSTCanvas::LED_PADS_PLACE_IMG, newLabel);
        break;
    case KVLPAD::SHOCK_ICON:
        picture = choosePicture(FSTCanvas::LED_AUTO_SHOCK_IMG, FSTCanvas::CPR_LED_SHOCK_IMG, FSTCanvas::LED_SHOCK_IMG,
                                newLabel);
        break;
    case KVLPAD::STAND_CLEAR_ICON:
        picture = choosePicture(FSTCanvas::LED_AUTO_CLEAR_IMG, FSTCanvas::CPR_LED_STAND_CLEAR_IMG,
                                FSTCanvas::LED_STAND_CLEAR_IMG, newLabel);
        break;
    case KVLPAD::CPR_ICON:
        // There is no new-label variant here, because the labelled CPR case returned above.
        picture = mb_isAutoShock ? int(FSTCanvas::LED_AUTO_CPR_IMG) : int(FSTCanvas::LED_CPR_IMG);
        break;
    default: break;
    }
    getTestsCanvas()->ChangeImageTo(picture);
    // The PAD gets kSelfTestParam as the seconds to keep the indicator lit.
    int rtn = mp_padConnection->fullSelfTest(testID, kSelfTestParam);
    // An indicator the PAD did not light is reported at once, not watched for.
    if (rtn == KVLPAD::SUCCESS && !doCountdownWithCommsCheck(offset))
        rtn = KVLPAD::COMMS_FAIL;
    return rtn;
}

int wxCordaMainFrm::runBeepTest()
{
    getTestsCanvas()->ChangeImageTo(mb_isAutoShock ? FSTCanvas::LED_AUTO_BEEP_IMG : FSTCanvas::BEEP_IMG);
    // With an untranslated word the string is "|....BEEP.....": the bar sits at 0, dots fill 1 to
    // 4, the word takes 5 to 8, and dots fill 9 to 13.
    m_beepProg = wxString("|....") + beepWord() + ".....";
    mp_timer = std::make_unique<wxTimer>(this, ID_Beep_Completion_Timer);
    showTestPrompt(m_beepProg);
    // Over 25 ticks the bar moves one place every 5 ticks, to 1, 2, 3 and then 4. At tick 25 only
    // the old position is cleared, so the bar disappears into the word.
    for (int i = 1; i <= 25; ++i) {
        if (!diagnosticWait(1)) {
            stopTestTimer();
            return KVLPAD::COMMS_FAIL;
        }
        if (i % 5 == 0) {
            if (i != 25)
                m_beepProg[i / 5] = '|';
            m_beepProg[i / 5 - 1] = '.';
            showTestPrompt(m_beepProg);
        }
    }
    // Position of the first dot after the word, which is 9 for "BEEP". The timer starts before
    // fullSelfTest, so each tick delivered while that call runs moves the bar along through
    // OnBeepTimer.
    mi_currBeepProgIndex = int(beepWord().length()) + 5;
    mp_timer->Start(std::max(1, 5 * mi_diagTickMs));
    m_beepProg[mi_currBeepProgIndex] = '|';
    showTestPrompt(m_beepProg);
    ++mi_currBeepProgIndex;
    int rtn = mp_padConnection->fullSelfTest(KVLPAD::AUDIBLE_BEEP, kSelfTestParam);
    showTestPrompt(wxString());
    stopTestTimer();
    return rtn;
}

void wxCordaMainFrm::OnBeepTimer(wxTimerEvent&)
{
    // The index is clamped to the last character, so once the bar reaches the end it stays there.
    // Each tick clears the previous position before drawing the new one.
    const int last = int(m_beepProg.length()) - 1;
    if (mi_currBeepProgIndex > last)
        mi_currBeepProgIndex = last;
    if (mi_currBeepProgIndex > 0)
        m_beepProg[mi_currBeepProgIndex - 1] = '.';
    m_beepProg[mi_currBeepProgIndex] = '|';
    showTestPrompt(m_beepProg);
    if (mi_currBeepProgIndex < last)
        ++mi_currBeepProgIndex;
}

int wxCordaMainFrm::runKeyTest(int testID, bool newLabel)
{
    // Passing -1 skips the automatic-shock variant, so an automatic-shock device would get the
    // new-label shock picture.
    if (testID == KVLPAD::SHOCK_KEY)
        getTestsCanvas()->ChangeImageTo(choosePicture(-1, FSTCanvas::CPR_LED_SHOCK_NOW_IMG, FSTCanvas::LED_SHOCK_NOW_IMG,
                                                  newLabel));
    else
        getTestsCanvas()->ChangeImageTo(choosePicture(FSTCanvas::LED_AUTO_ON_OFF_IMG, FSTCanvas::CPR_LED_ON_OFF_NOW_IMG,
                                                  FSTCanvas::LED_ON_OFF_NOW_IMG, newLabel));
    mi_keyTestID = testID;
    mi_keySecondsLeft = kSelfTestParam;
    mp_timer = std::make_unique<wxTimer>(this, ID_Push_Key_Timer);
    showTestPrompt(keyPrompt(testID, mi_keySecondsLeft));
    mp_timer->Start(std::max(1, kTicksPerSecond * mi_diagTickMs));
    int rtn = mp_padConnection->fullSelfTest(testID, kSelfTestParam);
    // A pressed key returns the test id, so reportTestResult can name the key. KEY_TIMEOUT passes
    // through unchanged. Any other result shows the error box at once, with the countdown timer
    // already stopped, and sets mb_commsErrorShown so reportTestResult does not show it again.
    if (rtn == KVLPAD::SUCCESS) {
        rtn = testID;
    } else if (rtn != KVLPAD::KEY_TIMEOUT) {
        stopTestTimer();
        showGenericCommsError();
        mb_commsErrorShown = true;
        rtn = KVLPAD::COMMS_FAIL;
    }
    showTestPrompt(wxString());
    stopTestTimer();
    return rtn;
}

void wxCordaMainFrm::OnKeyTimer(wxTimerEvent&)
{
    // The countdown never goes below 1 second, however many ticks arrive.
    if (mi_keySecondsLeft > 1)
        --mi_keySecondsLeft;
    showTestPrompt(keyPrompt(mi_keyTestID, mi_keySecondsLeft));
}

wxString wxCordaMainFrm::keyPrompt(int testID, int seconds)
{
    return testID == KVLPAD::SHOCK_KEY ? wxString::Format(_("Press the shock key now... %d sec remaining"), seconds)
                                       : wxString::Format(_("Push key now... %d sec remaining"), seconds);
}

// The colour is reset to black because showTestVerdict may have left it green or red.
void wxCordaMainFrm::showTestPrompt(const wxString& text)
{
    SetStatusText(text, 1);
    if (mp_testPrompt) {
        mp_testPrompt->SetForegroundColour(*wxBLACK);
        mp_testPrompt->SetLabelText(text);
    }
}

// The verdict goes to status field 0 and the detail to field 1. The prompt shows both on two
// lines, in green for a pass and red otherwise.
void wxCordaMainFrm::showTestVerdict(bool passed, const wxString& verdict, const wxString& detail)
{
    SetStatusText(verdict, 0);
    if (!detail.empty())
        SetStatusText(detail, 1);
    if (!mp_testPrompt)
        return;
    mp_testPrompt->SetLabelText(detail.empty() ? verdict : verdict + "\n" + detail);
    mp_testPrompt->SetForegroundColour(passed ? wxColour(0, 110, 0) : *wxRED);
}

void wxCordaMainFrm::reportTestResult(int rtn)
{
    // A test whose PAD went away ends as a communications failure, whatever
    // the last exchange answered.
    if (rtn != KVLPAD::SUCCESS && rtn != SUCCESS_NO_MSG && rtn != KVLPAD::SHOCK_KEY && rtn != KVLPAD::ON_OF_KEY &&
        !padLinkGood())
        rtn = KVLPAD::COMMS_FAIL;
    switch (rtn) {
    case KVLPAD::SUCCESS:
        showTestVerdict(true, _("Test finished"));
        wxLogMessage("Test Passed");
        break;
    case KVLPAD::DEVICE_FAULT:
        showTestVerdict(false, _("Test failed"), _("Device fault!"));
        wxLogError("Device fault!");
        break;
    case KVLPAD::COMMS_FAIL:
        showTestVerdict(false, _("Test failed - Communications Error"), _("Check all connections and try again"));
        wxLogError("Communications failed during test.\nPlease re-make connections and try again.");
        // The key tests have told the user already.
        if (!mb_commsErrorShown)
            CordaMessageBox(NS_Prompts::comms_error(), _("Communications Error"), wxOK | wxICON_ERROR, this);
        break;
    case KVLPAD::KEY_TIMEOUT:
        showTestVerdict(false, _("Test timed out"),
                        _("The key was not pressed in time. If it was pressed, the PAD may be faulty."));
        wxLogWarning("The test timed out. If you are sure you pressed the\nkey it is possible that there is a "
                     "fault with your device.");
        break;
    case KVLPAD::INVALID_TEST_ID:
        showTestVerdict(false, _("Test failed"));
        wxLogError("An invalid test ID was sent to the device");
        break;
    case BATTERY_EMPTY:
        showTestVerdict(false, _("Battery empty"), _("Please repeat the test with a good battery."));
        wxLogWarning("This battery appears to be empty!\nPlease repeat the test with a good battery");
        break;
    case CHARGE_ABORTED: showTestVerdict(false, _("Charge-up test aborted")); break;
    case INSERT_TIMEOUT: showTestVerdict(false, _("No battery inserted")); break;
    case SUCCESS_NO_MSG: showTestVerdict(true, _("Test finished")); break;
    case KVLPAD::SHOCK_KEY: showTestVerdict(true, _("Shock key pressed")); break;
    case KVLPAD::ON_OF_KEY: showTestVerdict(true, _("On/Off key pressed")); break;
    default: wxLogError("An unknown error occurred during the test"); break;
    }
}
