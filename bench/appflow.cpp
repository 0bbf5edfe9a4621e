// A measured run of Corda ZOR with an emulated 2 MiB PAD whose memory holds
// the longest incident a PAD can record (3,840 signal sectors): start-up,
// "PAD Data" (download and listing), "View" of that incident up to the first
// paint of its trace dialog (extraction, ECG filtering into the cache file,
// event list, dialog), scroll steps through the recording (three strips read
// and painted with their markers), and the whole printout through the print
// dialog's "Print to File" into a PDF. Prints the time of each step and the
// process's peak resident memory (VmHWM) at the end.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "PADController.h"
#include "PadSimServer.h"
#include "PrintDialogDriver.h"
#include "PrintToFile.h"
#include "ToolkitSetup.h"
#include "WindowBench.h"
#include "TraceDlg.h"
#include "wxCordaMainFrm.h"

namespace {

long peakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Runs the measurements inside the trace dialog that View opens, then closes it.
class TraceDialogRun : public wxModalDialogHook {
public:
    TraceDialogRun(wxStopWatch& sinceView, const wxString& pdf) : m_sinceView(sinceView), m_pdf(pdf) {}

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* trace = dynamic_cast<TraceDlg*>(dialog);
        if (!trace)
            return wxID_NONE;
        int paints = 0;
        showUntilFirstPaint(trace, paints);
        printf("View to first paint of the trace dialog: %ld ms (%d samples, %d strips)\n", m_sinceView.Time(),
               trace->getLength(), trace->getTraceCount());

        // Scroll steps: three strips read from the cache file and painted, with markers.
        const int steps = trace->getTraceCount() - 2;
        paints = 0;
        wxStopWatch watch;
        for (int p = 0; p < steps; ++p) {
            trace->displayFromSec(10 * p);
            for (int i = 0; i < 3; ++i) {
                trace->getTraceWindow(i)->Update();
                trace->getMarkerWindow(i)->Update();
            }
        }
        const long scrollMs = watch.Time();
        printf("scroll step: %.2f ms average over %d steps (%d paints)\n", double(scrollMs) / steps, steps, paints);

        // The whole printout to PDF through the print dialog's "Print to File".
        PrintToFile::setUp(trace->getPrintData(), m_pdf);
        PrintDialogDriver driver;
        watch.Start();
        wxCommandEvent click(wxEVT_BUTTON, TraceDlg::ID_Print_Button);
        trace->ProcessWindowEvent(click);
        printf("printout to PDF: %ld ms, %lld bytes, print pressed: %s\n", watch.Time(),
               static_cast<long long>(wxFileName::GetSize(m_pdf).GetValue()), driver.pressedPrint() ? "yes" : "no");
        trace->Hide();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxStopWatch& m_sinceView;
    wxString m_pdf;
};

class FlowApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!m_bench.makeWorkDir("flow"))
            return false;

        // One incident filling the signal area of a 2 MiB PAD: 3,840 sectors of
        // 256 samples at 170.66 samples per second.
        PadSimOptions options;
        options.memoryMiB = 2;
        options.cataloguePath = (m_bench.work() + "/VeyOptions/en_veyoptions.conf").ToStdString();
        PadIncidentSpec longest;
        longest.startUtc = PadDateTime{2024, 6, 1, 8, 0, 0};
        longest.script = {{PadRhythm::Sinus, 3840.0 * 256 / 170.66 - 1, 72}};
        options.incidents = {longest};
        m_pad = std::make_unique<PadSimServer>((m_bench.work() + "/pad.sock").ToStdString(), options);
        if (!m_pad->start()) {
            fprintf(stderr, "emulator: %s\n", m_pad->lastError().c_str());
            return false;
        }
        wxSetEnv("CORDA_PAD_LINK", "unix:" + m_bench.work() + "/pad.sock");

        wxStopWatch watch;
        if (!m_bench.startMainWindow())
            return false;
        m_frame = m_bench.frame();
        printf("start-up (no pauses): %ld ms\n", watch.Time());
        CallAfter([this] { run(); });
        return true;
    }

private:
    void click(int id) { m_bench.click(id); }

    void run()
    {
        wxStopWatch watch;
        click(wxCordaMainFrm::ID_PAD_Button);
        click(wxCordaMainFrm::ID_Download_Button);
        const auto& list = m_frame->getPadController()->getList();
        printf("PAD Data (2 MiB download and listing): %ld ms, %zu incident(s)\n", watch.Time(), list.size());
        if (!list.empty()) {
            printf("  signal sectors of incident 1: %d\n", list[0].getEcgEndSector() - list[0].getEcgSector());
            TraceDialogRun hook(watch, m_bench.work() + "/longest.pdf");
            hook.Register();
            m_frame->getIncidentList()->Select(0);
            watch.Start();
            click(wxCordaMainFrm::ID_View_Download_Button);
            hook.Unregister();
        }
        printf("peak resident memory: %ld KiB (%.1f MB)\n", peakKiB(), peakKiB() / 1024.0);
        m_pad->stop();
        m_bench.tearDown();
        ExitMainLoop();
    }

    WindowBench m_bench;
    std::unique_ptr<PadSimServer> m_pad;
    wxCordaMainFrm* m_frame = nullptr;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(FlowApp);

// Started the way corda-zor starts.
int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
