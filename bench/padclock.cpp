// CPU time of "Manage PAD Clock" left open for 10 s on an emulated PAD over
// the socket link: the GUI thread (the dialog reads the PAD's clock twice a
// second and repaints its fields) and the whole process, which includes the
// emulator's thread. Prints both as a share of one core.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "KVLPAD.h"
#include "PadSimServer.h"
#include "TimeDlg.h"

namespace {

constexpr int kOpenMs = 10000;

// Sums user and system time; RUSAGE_THREAD gives the calling thread, RUSAGE_SELF the whole
// process.
double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class ClockBenchApp : public wxApp {
public:
    bool OnInit() override
    {
        // SetActiveTarget returns the previous target, which is deleted here.
        delete wxLog::SetActiveTarget(new wxLogStderr); // never a log window
        char dir[] = "/tmp/corda-bench-XXXXXX";
        if (!::mkdtemp(dir))
            return false;
        m_dir = dir;
        const std::string socket = m_dir + "/pad.sock";
        m_server = std::make_unique<PadSimServer>(socket, PadSimOptions());
        if (!m_server->start()) {
            std::fprintf(stderr, "bench_padclock: the emulator did not start\n");
            return false;
        }
        // The variable is set before the KVLPAD below is made, so that the link goes to this
        // emulator.
        wxSetEnv("CORDA_PAD_LINK", "unix:" + socket);
        m_link = std::make_unique<KVLPAD>(0);
        if (!m_link->didInitialise()) {
            std::fprintf(stderr, "bench_padclock: no link to the emulator\n");
            return false;
        }
        // Deferred so that the dialog opens once the main loop is running.
        CallAfter([this] { run(); });
        return true;
    }

    int OnExit() override
    {
        // The link is released before the emulator stops.
        m_link.reset();
        if (m_server)
            m_server->stop();
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        return 0;
    }

private:
    void run()
    {
        m_dialog = new TimeDlg(m_link.get(), nullptr);
        m_dialog->Show();
        // Baselines are taken after Show, so building the dialog is not counted; the count of
        // reads is then the difference in GET_TIME_CMD log lines.
        m_reads = m_server->log().count("command GET_TIME_CMD");
        m_thread = cpuSeconds(RUSAGE_THREAD);
        m_process = cpuSeconds(RUSAGE_SELF);
        m_wall.Start();
        m_end.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { finish(); });
        // A one-shot timer ends the measurement after kOpenMs while the dialog keeps running.
        m_end.StartOnce(kOpenMs);
    }

    void finish()
    {
        const double wall = m_wall.Time() / 1000.0;
        const double thread = cpuSeconds(RUSAGE_THREAD) - m_thread;
        const double process = cpuSeconds(RUSAGE_SELF) - m_process;
        const size_t reads = m_server->log().count("command GET_TIME_CMD") - m_reads;
        std::printf("clock dialog open %.1f s, %zu clock reads\n", wall, reads);
        // As a share of one core, e.g. 0.050 s of CPU over 10.0 s is 0.50%.
        std::printf("  GUI thread: %.3f s CPU = %.2f%% of a core\n", thread, 100 * thread / wall);
        std::printf("  process (with the emulator): %.3f s CPU = %.2f%% of a core\n", process, 100 * process / wall);
        std::fflush(stdout);
        m_dialog->Destroy();
        // Leaving the main loop leads to OnExit, which stops the emulator and removes the folder.
        ExitMainLoop();
    }

    std::string m_dir;
    std::unique_ptr<PadSimServer> m_server;
    std::unique_ptr<KVLPAD> m_link;
    TimeDlg* m_dialog = nullptr;
    wxTimer m_end;
    wxStopWatch m_wall;
    double m_thread = 0, m_process = 0;
    size_t m_reads = 0;
};

} // namespace

wxIMPLEMENT_APP(ClockBenchApp);
