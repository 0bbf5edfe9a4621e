// A measured run of Corda ZOR on a memory card made by the card maker whose
// one incident is as long as the longest a PAD can record (3,840 signal
// sectors): "PDU Data" (listing), then "View" of that incident up to the
// first paint of its trace dialog (reading its sectors from the card, ECG
// filtering into the cache file, event list, dialog), as bench_appflow
// measures it for a PAD. View is timed several times; the median is printed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "CardSynthesizer.h"
#include "FATController.h"
#include "ToolkitSetup.h"
#include "WindowBench.h"
#include "TraceDlg.h"
#include "wxCordaMainFrm.h"

namespace {

const int Runs = 5;

// Notes the time from View to the first paint of the trace dialog's strips
// and markers, then closes it.
class FirstPaint : public wxModalDialogHook {
public:
    explicit FirstPaint(wxStopWatch& sinceView) : m_sinceView(sinceView) {}
    long lastMs = -1;
    int samples = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* trace = dynamic_cast<TraceDlg*>(dialog);
        if (!trace)
            return wxID_NONE;
        int paints = 0;
        showUntilFirstPaint(trace, paints);
        lastMs = m_sinceView.Time();
        samples = trace->getLength();
        trace->Hide();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxStopWatch& m_sinceView;
};

class CardViewApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!m_bench.makeWorkDir("cardview"))
            return false;

        CardOptions options;
        options.cataloguePath = (m_bench.work() + "/VeyOptions/en_veyoptions.conf").ToStdString();
        CardIncidentSpec longest;
        longest.incident.startUtc = PadDateTime{2024, 6, 1, 8, 0, 0};
        longest.incident.script = {{PadRhythm::Sinus, 3840.0 * 256 / 170.66 - 1, 72}};
        options.incidents = {longest};
        CardSynthesizer card(options);
        std::string error;
        if (!card.build(error) || !card.write((m_bench.work() + "/card").ToStdString(), error)) {
            fprintf(stderr, "card maker: %s\n", error.c_str());
            return false;
        }
        wxSetEnv("CORDA_CARD_ROOTS", m_bench.work() + "/card");

        if (!m_bench.startMainWindow())
            return false;
        m_frame = m_bench.frame();
        CallAfter([this] { run(); });
        return true;
    }

private:
    void click(int id) { m_bench.click(id); }

    void run()
    {
        wxStopWatch watch;
        click(wxCordaMainFrm::ID_PDU_Button);
        click(wxCordaMainFrm::ID_Download_PDU_Button);
        const auto& list = m_frame->getCardController()->getList();
        printf("PDU Data (listing): %ld ms, %zu incident(s)\n", watch.Time(), list.size());
        if (!list.empty()) {
            printf("  signal sectors of incident 1: %d\n", list[0].getEcgEndSector() - list[0].getEcgSector() + 1);
            std::vector<long> times;
            FirstPaint hook(watch);
            hook.Register();
            m_frame->getIncidentList()->Select(0);
            for (int r = 0; r < Runs; ++r) {
                watch.Start();
                click(wxCordaMainFrm::ID_View_Download_Button);
                times.push_back(hook.lastMs);
                printf("View to first paint of the trace dialog: %ld ms (%d samples)\n", hook.lastMs, hook.samples);
            }
            hook.Unregister();
            std::sort(times.begin(), times.end());
            printf("median of %d: %ld ms\n", Runs, times[times.size() / 2]);
        }
        m_bench.tearDown();
        ExitMainLoop();
    }

    WindowBench m_bench;
    wxCordaMainFrm* m_frame = nullptr;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CardViewApp);

// Started the way corda-zor starts.
int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
