// CPU time of the diagnostics page on an emulated PAD over the socket link,
// measured for 10 s in each of its two long waits: the countdown of "All LED
// icons" (a status text a second, the link checked before each) and the
// charge-up test's prompts for a battery (the battery read every 100 ms).
// Prints the GUI thread's and the whole process's CPU (with the emulator's
// threads) as a share of one core.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "PadSimServer.h"
#include "STDCordaDialog.h"
#include "ToolkitSetup.h"
#include "WindowBench.h"
#include "wxCordaMainFrm.h"

namespace {

constexpr int kMeasureMs = 10000;

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Says Yes to the charge-up test's warning.
class AnswerYes : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override { return dynamic_cast<STDCordaDialog*>(dialog) ? wxID_OK : wxID_NONE; }
    void Exit(wxDialog*) override {}
};

class DiagBenchApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!m_bench.makeWorkDir("diag"))
            return false;
        PadSimOptions options;
        options.cataloguePath = (m_bench.work() + "/VeyOptions/en_veyoptions.conf").ToStdString();
        m_pad = std::make_unique<PadSimServer>((m_bench.work() + "/pad.sock").ToStdString(), options);
        if (!m_pad->start()) {
            fprintf(stderr, "bench_paddiag: the emulator did not start: %s\n", m_pad->lastError().c_str());
            return false;
        }
        wxSetEnv("CORDA_PAD_LINK", "unix:" + m_bench.work() + "/pad.sock");
        if (!m_bench.startMainWindow())
            return false;
        m_frame = m_bench.frame();
        CallAfter([this] { run(); });
        return true;
    }

private:
    void click(int id) { m_bench.click(id); }

    // Runs a test and reports the CPU of its first 10 s; returns when it ends.
    void measure(const wxString& test, const char* what)
    {
        m_frame->getDiagnosticCombo()->SetStringSelection(test);
        const size_t commandsBefore = m_pad->log().lines().size();
        const double thread = cpuSeconds(RUSAGE_THREAD), process = cpuSeconds(RUSAGE_SELF);
        wxStopWatch wall;
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const double s = wall.Time() / 1000.0;
            const double t = cpuSeconds(RUSAGE_THREAD) - thread, p = cpuSeconds(RUSAGE_SELF) - process;
            printf("%s: %.1f s, %zu emulator log lines\n", what, s, m_pad->log().lines().size() - commandsBefore);
            printf("  GUI thread: %.3f s CPU = %.2f%% of a core\n", t, 100 * t / s);
            printf("  process (with the emulator): %.3f s CPU = %.2f%% of a core\n", p, 100 * p / s);
            fflush(stdout);
        });
        end.StartOnce(kMeasureMs);
        click(wxCordaMainFrm::ID_Start_Tests_Button);
        end.Stop();
        printf("  test ended: %s\n", static_cast<const char*>(m_frame->GetStatusBar()->GetStatusText(0).utf8_str()));
    }

    void run()
    {
        for (int id : {wxCordaMainFrm::ID_PAD_Button, wxCordaMainFrm::ID_Settings_PAD_Button,
                       wxCordaMainFrm::ID_Diagnostic_Button})
            click(id);
        measure("All LED icons", "\"All LED icons\" countdown");
        m_pad->device().setBatteryReading(0);
        AnswerYes yes;
        yes.Register();
        measure("Capacitor charge-up", "charge-up test waiting for a battery");
        yes.Unregister();
        m_pad->stop();
        m_bench.tearDown();
        ExitMainLoop();
    }

    WindowBench m_bench;
    std::unique_ptr<PadSimServer> m_pad;
    wxCordaMainFrm* m_frame = nullptr;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(DiagBenchApp);

// Started the way corda-zor starts.
int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
