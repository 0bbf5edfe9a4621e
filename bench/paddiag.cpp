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
#include <wx/config.h>
#include <wx/fileconf.h>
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
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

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
        char tmpl[] = "/tmp/corda-diag-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        m_work = tmpl;
        if (std::system(("cp -r '" CORDA_STAGE_DIR "'/. '" + m_work.ToStdString() + "'").c_str()) != 0)
            return false;
        wxSetWorkingDirectory(m_work);
        m_config = new wxFileConfig(wxEmptyString, wxEmptyString, m_work + "/store.ini", wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE);
        wxConfigBase::Set(m_config);
        PadSimOptions options;
        options.cataloguePath = (m_work + "/VeyOptions/en_veyoptions.conf").ToStdString();
        m_pad = std::make_unique<PadSimServer>((m_work + "/pad.sock").ToStdString(), options);
        if (!m_pad->start()) {
            fprintf(stderr, "bench_paddiag: the emulator did not start: %s\n", m_pad->lastError().c_str());
            return false;
        }
        wxSetEnv("CORDA_PAD_LINK", "unix:" + m_work + "/pad.sock");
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
        m_frame->Destroy();
        m_pad->stop();
        wxConfigBase::Set(nullptr);
        delete m_config;
        wxFileName::Rmdir(m_work, wxPATH_RMDIR_RECURSIVE);
        ExitMainLoop();
    }

    wxString m_work;
    wxConfigBase* m_config = nullptr;
    std::unique_ptr<PadSimServer> m_pad;
    std::unique_ptr<wxLocale> m_locale;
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
