/*
 * Drives the main window to the diagnostics page, captures every image of its tests canvas, then
 * starts tests and captures the window while they run. captureDuring arms a one-shot timer before
 * clicking Start, so the capture happens inside the Start handler's run. The last test runs with
 * AnswerYes registered and the PAD's battery reading forced to zero, and both are undone
 * afterwards.
 */
#include "DiagnosticShots.h"

#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "FSTCanvas.h"
#include "PadSimServer.h"
#include "STDCordaDialog.h"
#include "Shots.h"
#include "wxCordaMainFrm.h"

namespace {

void click(wxCordaMainFrm* frame, int id)
{
    // Processed synchronously by the frame's own handlers, as a click on the button with that id
    // would be, so no button widget is needed.
    wxCommandEvent event(wxEVT_BUTTON, id);
    frame->ProcessWindowEvent(event);
}

// Says Yes to the charge-up test's warning.
class AnswerYes : public wxModalDialogHook {
protected:
    // Any STDCordaDialog gets wxID_OK from ShowModal without being shown; wxID_NONE lets every
    // other dialog show as usual.
    int Enter(wxDialog* dialog) override { return dynamic_cast<STDCordaDialog*>(dialog) ? wxID_OK : wxID_NONE; }
    void Exit(wxDialog*) override {}
};

// Runs a test and captures the window once, afterMs after Start.
bool captureDuring(wxCordaMainFrm* frame, const wxString& test, int afterMs, const wxString& dir,
                   const wxString& name)
{
    frame->getDiagnosticCombo()->SetStringSelection(test);
    bool captured = false, ok = true;
    wxTimer at;
    at.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        captured = true;
        ok = Shots::capture(frame, dir, name);
    });
    // The timer can fire only while the Start handler below lets the event loop run; if the
    // handler returns first, captured stays false and the call returns false.
    at.StartOnce(afterMs);
    click(frame, wxCordaMainFrm::ID_Start_Tests_Button);
    at.Stop();
    return ok && captured;
}

} // namespace

namespace Shots {

bool diagnostics(wxCordaMainFrm* frame, PadSimServer* pad, const wxString& dir)
{
    bool ok = true;
    frame->switchToPane(wxCordaMainFrm::mainPage);
    for (int id : {wxCordaMainFrm::ID_PAD_Button, wxCordaMainFrm::ID_Settings_PAD_Button,
                   wxCordaMainFrm::ID_Diagnostic_Button})
        click(frame, id);
    // The three clicks must end on the diagnostics page; otherwise nothing is captured.
    if (frame->getCurrentPage() != wxCordaMainFrm::diagPAD)
        return false;
    FSTCanvas* canvas = frame->getTestsCanvas();
    const int resting = canvas->GetCurrentImage();
    for (int i = 0; i < FSTCanvas::IMAGE_COUNT; ++i) {
        canvas->ChangeImageTo(i);
        // capture is evaluated before ok, so every image is tried even after an earlier failure.
        ok = capture(frame, dir, wxString::Format("page7-diag-%02d-%s", i, FSTCanvas::ImageName(i))) && ok;
    }
    canvas->ChangeImageTo(resting);

    // Tests as they run, on a faster clock: a second lasts 50 ms.
    frame->setDiagnosticTickMs(5);
    const auto& tests = frame->getTestDescriptors();
    ok = captureDuring(frame, tests[1].getDescription(), 120, dir, "page7-diag-running-countdown") && ok;
    ok = capture(frame, dir, "page7-diag-finished") && ok;
    ok = captureDuring(frame, tests[6].getDescription(), 60, dir, "page7-diag-running-beep") && ok;
    AnswerYes yes;
    yes.Register();
    pad->device().setBatteryReading(0);
    ok = captureDuring(frame, tests.back().getDescription(), 200, dir, "page7-diag-running-insert-battery") && ok;
    pad->device().setBatteryReading(pad->device().options().batteryReading);
    yes.Unregister();
    ok = capture(frame, dir, "page7-diag-charge-finished") && ok;
    frame->setDiagnosticTickMs(100);
    return ok;
}

} // namespace Shots
