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
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "CardSynthesizer.h"
#include "FATController.h"
#include "MarkerWindow.h"
#include "ToolkitSetup.h"
#include "TraceDlg.h"
#include "TraceWindow.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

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
        auto count = [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        };
        for (int i = 0; i < 3; ++i) {
            trace->getTraceWindow(i)->Bind(wxEVT_PAINT, count);
            trace->getMarkerWindow(i)->Bind(wxEVT_PAINT, count);
        }
        trace->Show();
        while (paints < 6)
            wxTheApp->Yield(true);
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
        char tmpl[] = "/tmp/corda-cardview-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        m_work = tmpl;
        if (std::system(("cp -r '" CORDA_STAGE_DIR "'/. '" + m_work.ToStdString() + "'").c_str()) != 0)
            return false;
        wxSetWorkingDirectory(m_work);
        m_config = new wxFileConfig(wxEmptyString, wxEmptyString, m_work + "/store.ini", wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE);
        wxConfigBase::Set(m_config);

        CardOptions options;
        options.cataloguePath = (m_work + "/VeyOptions/en_veyoptions.conf").ToStdString();
        CardIncidentSpec longest;
        longest.incident.startUtc = PadDateTime{2024, 6, 1, 8, 0, 0};
        longest.incident.script = {{PadRhythm::Sinus, 3840.0 * 256 / 170.66 - 1, 72}};
        options.incidents = {longest};
        CardSynthesizer card(options);
        std::string error;
        if (!card.build(error) || !card.write((m_work + "/card").ToStdString(), error)) {
            fprintf(stderr, "card maker: %s\n", error.c_str());
            return false;
        }
        wxSetEnv("CORDA_CARD_ROOTS", m_work + "/card");

        m_locale = std::make_unique<wxLocale>();
        wxString prefix = wxCordaMainFrmApp::localePrefix(*m_locale, wxCordaMainFrmApp::setUpLanguage(*m_locale));
        m_frame = wxCordaMainFrmApp::createMainWindow(prefix);
        if (!m_frame)
            return false;
        CallAfter([this] { run(); });
        return true;
    }

private:
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        m_frame->ProcessWindowEvent(event);
    }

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
        m_frame->Destroy();
        wxConfigBase::Set(nullptr);
        delete m_config;
        wxFileName::Rmdir(m_work, wxPATH_RMDIR_RECURSIVE);
        ExitMainLoop();
    }

    wxString m_work;
    wxConfigBase* m_config = nullptr;
    std::unique_ptr<wxLocale> m_locale;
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
