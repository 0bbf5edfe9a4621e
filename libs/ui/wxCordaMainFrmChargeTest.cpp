// The diagnostics page's capacitor charge-up test: a warning, the battery
// check (with prompts to insert a battery and switch the PAD on), the charge
// with its estimated countdown, and the verdict on the battery from the
// lowest voltage seen after the charge.
//
// Battery readings are the PAD's raw 16-bit values: above 657 is a good
// battery, 101-657 an empty one; a reading that rises by 3 or more shows that
// a battery was inserted. After the charge, above 491 is a battery in good
// condition, 391-491 a low one, 390 or less an empty one.
#include "wxCordaMainFrm.h"

#include <wx/log.h>

#include "CordaMessageBox.h"
#include "FSTCanvas.h"
#include "KVLPAD.h"
#include "STDCordaDialog.h"

namespace {

constexpr int kInsertPolls = 150;      // 15 s of 100 ms polls
constexpr int kToggleMs = 3000;        // prompts alternate every 3 s
constexpr int kPollMs = 100;
constexpr int kRiseTolerance = 3;
constexpr int kBatteryFlat = 100;      // readings up to this: no battery at all
constexpr int kBatteryGood = 657;      // readings above this: a good battery
constexpr int kPostChargeOk = 491;
constexpr int kPostChargeLow = 390;
constexpr int kSettleTicks = 3;
constexpr int kChargeEstimateSeconds = 15;
constexpr int kBlinkTicks = 7;         // the stand-clear picture blinks this many seconds

} // namespace

int wxCordaMainFrm::runChargeTest(bool newLabel)
{
    {
        STDCordaDialog ask(this, STDCordaDialog::Risky(),
                           _("This test significantly depletes the battery.") + "\n" +
                               _("Are you sure you want to continue?"),
                           _("Warning"));
        const int answer = ask.ShowModal();
        if (answer != wxID_OK && answer != wxID_YES)
            return CHARGE_ABORTED;
    }

    int first = 0, now = 0;
    int rtn = mp_padConnection->getBatteryVoltage(&first);
    if (rtn != KVLPAD::SUCCESS)
        return rtn;
    if (!diagnosticWait(kSettleTicks))
        return KVLPAD::COMMS_FAIL;
    rtn = mp_padConnection->getBatteryVoltage(&now);
    if (rtn != KVLPAD::SUCCESS)
        return rtn;
    // A battery in place that neither rises nor reads good is empty.
    if (now - first < kRiseTolerance && now > kBatteryFlat && now <= kBatteryGood)
        return BATTERY_EMPTY;

    const bool goodBatteryInPlace = now > kBatteryGood && now - first <= kRiseTolerance;
    if (!goodBatteryInPlace) {
        int polls = 0;
        bool risen = false;
        while (!risen && polls < kInsertPolls) {
            mp_padConnection->getBatteryVoltage(&now);
            if (!padLinkGood())
                return KVLPAD::COMMS_FAIL;
            risen = now - first >= kRiseTolerance;
            const int t = polls * kPollMs;
            const int seconds = kInsertPolls * kPollMs / 1000 - t / 1000;
            if (t % (2 * kToggleMs) < kToggleMs) {
                if (t % kToggleMs == 0)
                    getTestsCanvas()->ChangeImageTo(FSTCanvas::INSERT_BAT_IMG);
                showTestPrompt(wxString::Format(_("%d sec... Insert battery..."), seconds));
            } else {
                if (t % kToggleMs == 0)
                    getTestsCanvas()->ChangeImageTo(choosePicture(-1, FSTCanvas::CPR_LED_ON_OFF_NOW_IMG,
                                                              FSTCanvas::LED_ON_OFF_NOW_IMG, newLabel));
                showTestPrompt(wxString::Format(_("%d sec... then press the on/off key"), seconds));
            }
            ++polls;
            if (!diagnosticWait(1))
                return KVLPAD::COMMS_FAIL;
        }
        if (polls >= kInsertPolls)
            return INSERT_TIMEOUT;
    }

    if (!diagnosticWait(kSettleTicks))
        return KVLPAD::COMMS_FAIL;
    rtn = mp_padConnection->getBatteryVoltage(&now);
    if (rtn != KVLPAD::SUCCESS)
        return rtn;
    if (now <= kBatteryGood)
        return BATTERY_EMPTY;

    getTestsCanvas()->ChangeImageTo(
        choosePicture(-1, FSTCanvas::CPR_LED_STAND_CLEAR_IMG, FSTCanvas::LED_STAND_CLEAR_IMG, newLabel));
    mi_estSecondsLeft = kChargeEstimateSeconds;
    mi_chargeTicksPassed = 1;
    showTestPrompt(wxString::Format(_("Estimating %d sec remaining"), mi_estSecondsLeft));
    startTestTimer(ID_Charge_Test_Timer, 10);
    rtn = mp_padConnection->fullSelfTest(KVLPAD::CAP_CHARGE, 5);
    stopTestTimer();
    // The charge is over: no countdown stays beside the verdict.
    showTestPrompt(wxString());
    if (rtn != KVLPAD::SUCCESS) {
        // A PAD that went away is reported as such, once, by the caller.
        if (!padLinkGood() || mb_closeAfterTest)
            return KVLPAD::COMMS_FAIL;
        CordaMessageBox(_("Charge-up test failed.") + "\n" + _("Check all connections and try again"),
                        _("Test Failed"), wxOK | wxICON_ERROR, this);
        return rtn;
    }

    int last = 0;
    rtn = mp_padConnection->getLastPostChargeAtoD(&last);
    if (rtn != KVLPAD::SUCCESS)
        return rtn;
    if (last > kPostChargeLow) {
        const wxString condition = last > kPostChargeOk ? _("OK") : _("Low");
        CordaMessageBox(_("Charge-up test passed.") + "\n" + _("Battery condition:") + " " + condition,
                        _("Test Passed"), wxOK | wxICON_INFORMATION, this);
    } else {
        CordaMessageBox(_("Charge-up test failed.") + "\n" + _("Battery empty"), _("Test Failed"),
                        wxOK | wxICON_WARNING, this);
    }
    return SUCCESS_NO_MSG;
}

void wxCordaMainFrm::OnChargeTestTimer(wxTimerEvent&)
{
    if (mi_estSecondsLeft > 1)
        --mi_estSecondsLeft;
    // Stand clear blinks while the capacitor charges; then the shock icon.
    int picture = FSTCanvas::LED_SHOCK_IMG;
    if (mi_chargeTicksPassed <= kBlinkTicks)
        picture = mi_chargeTicksPassed % 2 == 0 ? int(FSTCanvas::LED_STAND_CLEAR_IMG)
                  : mi_padLabelType != 0        ? int(FSTCanvas::CPR_LED_NONE_IMG)
                                                : int(FSTCanvas::LED_NONE_IMG);
    getTestsCanvas()->ChangeImageTo(picture);
    showTestPrompt(wxString::Format(_("Estimating %d sec remaining"), mi_estSecondsLeft));
    ++mi_chargeTicksPassed;
}
