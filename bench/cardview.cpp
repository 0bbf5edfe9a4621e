// A measured run of Corda ZOR on a memory card made by the card maker whose
// one incident is as long as the longest a PAD can record (3,840 signal
// sectors): "PDU Data" (listing), then "View" of that incident up to the
// first paint of its trace dialog (reading its sectors from the card, ECG
// filtering into the cache file, event list, dialog), as bench_appflow
// measures it for a PAD. View is timed several times; the median is printed.
//
// With CORDA_BENCH_CARD=FOLDER the card in FOLDER is used instead (a damaged
// or very large one, say), and View of its last incident is timed once, up
// to the trace dialog's first paint or to the message that replaces it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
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
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog)) {
            lastMs = m_sinceView.Time();
            samples = 0;
            printf("message \"%s\": %s\n", static_cast<const char*>(box->GetTitle().utf8_str()),
                   static_cast<const char*>(box->GetMessage().utf8_str()));
            return wxID_OK;
        }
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
        wxString given;
        if (wxGetEnv("CORDA_BENCH_CARD", &given)) {
            wxSetEnv("CORDA_CARD_ROOTS", given);
            m_runs = 1;
            m_lastIncident = true;
            return start();
        }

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
        return start();
    }

private:
    bool start()
    {
        if (!m_bench.startMainWindow())
            return false;
        m_frame = m_bench.frame();
        CallAfter([this] { run(); });
        return true;
    }

    void click(int id) { m_bench.click(id); }

    void run()
    {
        wxStopWatch watch;
        // Answers a message box of the listing too (a damaged card's).
        FirstPaint hook(watch);
        hook.Register();
        click(wxCordaMainFrm::ID_PDU_Button);
        click(wxCordaMainFrm::ID_Download_PDU_Button);
        const auto& list = m_frame->getCardController()->getList();
        printf("PDU Data (listing): %ld ms, %zu incident(s)\n", watch.Time(), list.size());
        if (!list.empty()) {
            const long shown = m_lastIncident ? long(list.size()) - 1 : 0;
            const IncidentItem& item = list[size_t(shown)];
            printf("  signal sectors of incident %ld: %d\n", shown + 1,
                   item.hasEcg() ? item.getEcgEndSector() - item.getEcgSector() + 1 : 0);
            std::vector<long> times;
            m_frame->getIncidentList()->Select(shown);
            for (int r = 0; r < m_runs; ++r) {
                watch.Start();
                click(wxCordaMainFrm::ID_View_Download_Button);
                times.push_back(hook.lastMs);
                printf("View to the trace dialog's first paint or its message: %ld ms (%d samples)\n", hook.lastMs, hook.samples);
            }
            std::sort(times.begin(), times.end());
            printf("median of %d: %ld ms\n", m_runs, times[times.size() / 2]);
        }
        hook.Unregister();
        m_bench.tearDown();
        ExitMainLoop();
    }

    WindowBench m_bench;
    wxCordaMainFrm* m_frame = nullptr;
    int m_runs = Runs;
    bool m_lastIncident = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CardViewApp);

// Started the way corda-zor starts.
int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
