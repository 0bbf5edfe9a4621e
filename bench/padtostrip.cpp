// What a user waits for, from plugging a PAD in to the first strip of its
// incident, in the real main window with its real progress dialogs (the
// emulator runs in the same process; clicks are sent as events):
//   replug      the emulator's socket reappears until the main window has linked
//   PAD page    the PAD button's handler
//   PAD Data    download and listing, to the handler's return and to settled
//   View        to the first paint of the three strips and their markers, and
//               to settled
//   preview     Print Preview's button to the first paint of the preview's page,
//               and to settled
// "Settled" is the handler returned and nothing repainted for 150 ms (GTK's own
// window-state animation, about 200 ms after a window opens, is in it). Each row
// is the median of 7 runs, on the demo PAD and on a 2 MiB PAD whose memory
// holds the longest incident a PAD can record. The figures are the program's
// own time: the emulator answers at once, and the total is the sum of the
// steps, without the benchmark's waits for a settled window between them.
// Rows marked [cpu] give the GUI thread's processor time for the same step,
// which other load on the machine disturbs far less than the elapsed time
// (the X server's work is not in it).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <time.h>
#include <vector>

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/prntbase.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "PADController.h"
#include "PadDemo.h"
#include "PadSimServer.h"
#include "ToolkitSetup.h"
#include "TraceDlg.h"
#include "WindowBench.h"
#include "wxCordaMainFrm.h"

namespace {

constexpr int kRuns = 7;
constexpr long kSettledMs = 150;

// Every paint anywhere in the process, and when the last one was.
struct PaintWatch {
    wxStopWatch clock;
    long lastPaintMs = 0;
    int paints = 0;
    std::function<void(wxWindow*)> onPaint;

    void note(wxWindow* window)
    {
        ++paints;
        lastPaintMs = clock.Time();
        if (onPaint)
            onPaint(window);
    }
    // Lets events through until nothing has repainted for kSettledMs; the
    // time at which the last paint came.
    long settle()
    {
        for (;;) {
            wxTheApp->Yield(true);
            if (clock.Time() - lastPaintMs >= kSettledMs)
                return lastPaintMs;
            wxMilliSleep(2);
        }
    }
};

PaintWatch* g_paints = nullptr;

// Processor time of the calling thread.
long threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Lets events through until done() or timeoutMs; false on time-out.
bool waitFor(const std::function<bool()>& done, long timeoutMs)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > timeoutMs)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return true;
}

using Rows = std::map<std::string, std::vector<long>>;

// Inside the trace dialog that View opens: its first strips, the settled
// dialog and Print Preview; then it closes.
class TraceDialogRun : public wxModalDialogHook {
public:
    TraceDialogRun(PaintWatch& paints, long viewStartMs, long viewStartCpuMs, Rows& rows)
        : m_paints(paints), m_viewStartMs(viewStartMs), m_viewStartCpuMs(viewStartCpuMs), m_rows(rows)
    {
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* trace = dynamic_cast<TraceDlg*>(dialog);
        if (!trace)
            return wxID_NONE;
        // The first strip: each strip and its markers painted once.
        std::vector<wxWindow*> strips;
        for (int i = 0; i < 3; ++i) {
            strips.push_back(trace->getTraceWindow(i));
            strips.push_back(trace->getMarkerWindow(i));
        }
        size_t painted = 0;
        long firstStripMs = -1;
        m_paints.onPaint = [&](wxWindow* window) {
            auto it = std::find(strips.begin(), strips.end(), window);
            if (it != strips.end()) {
                *it = nullptr;
                if (++painted == 6)
                    firstStripMs = m_paints.clock.Time();
            }
        };
        trace->Show();
        waitFor([&] { return firstStripMs >= 0; }, 60000);
        const long firstStripCpuMs = threadCpuMs();
        m_paints.onPaint = nullptr;
        m_rows["View -> first strip painted"].push_back(firstStripMs - m_viewStartMs);
        m_rows["View -> first strip painted [cpu]"].push_back(firstStripCpuMs - m_viewStartCpuMs);
        m_rows["View -> settled"].push_back(m_paints.settle() - m_viewStartMs);

        // Print Preview: the button to the first paint inside the preview frame.
        long previewPaintMs = -1;
        m_paints.onPaint = [&](wxWindow* window) {
            if (previewPaintMs < 0 && wxDynamicCast(window, wxPreviewCanvas))
                previewPaintMs = m_paints.clock.Time();
        };
        const long previewStart = m_paints.clock.Time();
        const long previewStartCpu = threadCpuMs();
        wxCommandEvent click(wxEVT_BUTTON, TraceDlg::ID_Print_Preview_Button);
        trace->ProcessWindowEvent(click);
        waitFor([&] { return previewPaintMs >= 0; }, 60000);
        m_rows["Print Preview -> page painted [cpu]"].push_back(threadCpuMs() - previewStartCpu);
        m_paints.onPaint = nullptr;
        m_rows["Print Preview -> page painted"].push_back(previewPaintMs - previewStart);
        m_rows["Print Preview -> settled"].push_back(m_paints.settle() - previewStart);
        for (wxWindow* window : wxTopLevelWindows)
            if (wxDynamicCast(window, wxPreviewFrame))
                window->Close(true);
        m_paints.settle();
        trace->Hide();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    PaintWatch& m_paints;
    long m_viewStartMs;
    long m_viewStartCpuMs;
    Rows& m_rows;
};

struct PadCase {
    const char* name;
    PadSimOptions options;
};

class PadToStripApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!m_bench.makeWorkDir("padtostrip"))
            return false;
        g_paints = &m_paints;
        const std::string catalogue = (m_bench.work() + "/VeyOptions/en_veyoptions.conf").ToStdString();
        PadSimOptions demo;
        demo.demo = true;
        demo.cataloguePath = catalogue;
        PadSimOptions longest;
        longest.memoryMiB = 2;
        longest.cataloguePath = catalogue;
        PadIncidentSpec incident;
        incident.startUtc = PadDateTime{2024, 6, 1, 8, 0, 0};
        incident.script = {{PadRhythm::Sinus, 3840.0 * 256 / 170.66 - 1, 72}};
        longest.incidents = {incident};
        m_cases = {{"demo PAD", demo}, {"2 MiB PAD, longest incident", longest}};
        CallAfter([this] { run(); });
        return true;
    }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT && g_paints)
            g_paints->note(static_cast<wxWindow*>(event.GetEventObject()));
        return Event_Skip;
    }

private:
    void click(int id) { m_bench.click(id); }

    bool runOnce(PadSimServer& pad, Rows& rows)
    {
        wxCordaMainFrm* frame = m_bench.frame();
        // Unplugged: the window lets the link go and shows its main page.
        pad.unplug();
        if (!waitFor([&] { return frame->getPadConnection() == nullptr; }, 5000)) {
            fprintf(stderr, "the unplugged PAD was not noticed\n");
            return false;
        }
        m_paints.settle();

        wxStopWatch watch;
        pad.replug();
        if (!waitFor([&] { return frame->getPadConnection() != nullptr; }, 5000)) {
            fprintf(stderr, "the replugged PAD was not linked\n");
            return false;
        }
        rows["replug -> PAD linked"].push_back(watch.Time());

        watch.Start();
        click(wxCordaMainFrm::ID_PAD_Button);
        rows["PAD button -> page"].push_back(watch.Time());

        long start = m_paints.clock.Time();
        const long startCpu = threadCpuMs();
        click(wxCordaMainFrm::ID_Download_Button);
        rows["PAD Data -> list"].push_back(m_paints.clock.Time() - start);
        rows["PAD Data -> list [cpu]"].push_back(threadCpuMs() - startCpu);
        rows["PAD Data -> settled"].push_back(std::max(m_paints.settle(), start) - start);
        if (frame->getPadController()->getList().empty()) {
            fprintf(stderr, "PAD Data listed no incident\n");
            return false;
        }

        frame->getIncidentList()->Select(0);
        TraceDialogRun hook(m_paints, m_paints.clock.Time(), threadCpuMs(), rows);
        hook.Register();
        click(wxCordaMainFrm::ID_View_Download_Button);
        hook.Unregister();
        const std::vector<long>& view = rows["View -> first strip painted"];
        if (view.empty() || view.back() < 0)
            return false;
        // The program's own time: the steps, without the benchmark's waits
        // for a settled window between them.
        rows["total: replug -> first strip"].push_back(rows["replug -> PAD linked"].back() +
                                                       rows["PAD button -> page"].back() +
                                                       rows["PAD Data -> list"].back() + view.back());
        return true;
    }

    void run()
    {
        wxStopWatch startWatch;
        for (PadCase& c : m_cases) {
            const std::string socket = (m_bench.work() + "/pad.sock").ToStdString();
            PadSimServer pad(socket, c.options);
            if (!pad.start()) {
                fprintf(stderr, "emulator: %s\n", pad.lastError().c_str());
                break;
            }
            wxSetEnv("CORDA_PAD_LINK", "unix:" + wxString(socket));
            if (!m_bench.frame() && !m_bench.startMainWindow())
                break;
            m_bench.frame()->Show();
            Rows rows;
            bool ok = true;
            for (int i = 0; i < kRuns && ok; ++i)
                ok = runOnce(pad, rows);
            printf("%s (medians of %d runs, ms)%s\n", c.name, kRuns, ok ? "" : " FAILED");
            for (auto& [row, times] : rows) {
                std::sort(times.begin(), times.end());
                printf("  %-38s %6ld   (%ld .. %ld)\n", row.c_str(), times[times.size() / 2], times.front(),
                       times.back());
            }
            // The next PAD is another device: this one leaves for good.
            pad.unplug();
            waitFor([&] { return m_bench.frame()->getPadConnection() == nullptr; }, 5000);
            pad.stop();
        }
        g_paints = nullptr;
        m_bench.tearDown();
        ExitMainLoop();
    }

    WindowBench m_bench;
    PaintWatch m_paints;
    std::vector<PadCase> m_cases;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(PadToStripApp);

// Started the way corda-zor starts.
int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
