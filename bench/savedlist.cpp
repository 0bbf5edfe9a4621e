// A measured run of Corda ZOR with 100,000 saved records beside one with none,
// side by side: start-up of corda-zor to its window shown (process start to
// "shown", without the two pauses) with its peak resident memory, and, in a
// window of this program's own, the saved records page from the click on
// "Manage Saved Events" to the list's first paint, the first scroll to the
// end of the list, the list brought up to date when nothing changed and after
// a delete, and the cache's load as the window makes it.
//
// The working folder is made fast: "cache.index" and "cache.db" are written
// as lines, and "Repository" holds each record's three files empty, as
// start-up only lists that folder (the page opens a record's files only when
// one is viewed). Every figure is the median of several alternating runs, as
// timings on a shared machine wander. Needs a display (tools/bench runs it
// under Xvfb). "--make N" only makes a folder with N records and prints its
// name; "--page FOLDER" only measures the window there. CORDA_BENCH_BEFORE names an earlier build's corda-zor
// to start in the same rounds, for a before-and-after. CORDA_BENCH_APP names another corda-zor to start, such as an
// earlier build's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/stopwatch.h>

#include "IncidentCacheReader.h"
#include "StartUntilShown.h"
#include "ToolkitSetup.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

const int Records = 100000;
const int Rounds = 5;

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// A working folder with the shipped data and `records` saved records.
std::string makeWorkDir(int records)
{
    char pattern[] = "/tmp/corda-savedlist-XXXXXX";
    if (!mkdtemp(pattern))
        return std::string();
    const std::string dir = pattern;
    if (!run("cp -r '" CORDA_STAGE_DIR "'/. '" + dir + "' && printf 'AutoUpdate=0\\n' > '" + dir + "/.CordaZOR'"))
        return std::string();
    if (records == 0)
        return dir;
    if (::mkdir((dir + "/Repository").c_str(), 0700) != 0)
        return std::string();
    // A type gives at most 9999 numbers: "Subject", then "Ward1", "Ward2", ...
    std::string db, index;
    db.reserve(size_t(records) * 130);
    char line[512];
    int number = 0, type = 0;
    std::string typeName = "Subject";
    for (int i = 0; i < records; ++i) {
        if (++number > IncidentCacheReader::MaxTypeNumber) {
            index += typeName + "\t" + std::to_string(number - 1) + "\n";
            number = 1;
            typeName = "Ward" + std::to_string(++type);
        }
        const char* surname = i % 10 == 0 ? "M\xc3\xbcller-L\xc3\xbc\x64\x65nscheid" : "van der Berg";
        char name[64];
        std::snprintf(name, sizeof name, "PAD%08d%02d%02d%02d%02d%02d%02d", 10000000 + i % 977, 1 + i % 28,
                      1 + (i / 28) % 12, 10 + (i / 336) % 15, i % 24, (i / 24) % 60, (i / 1440) % 60);
        std::snprintf(line, sizeof line,
                      "\"%s\"\t\"%s%04d\"\t\"%s\"\t\"Jane Mary\"\t\"01/02/1960\"\t\"ID-%06d\"\t"
                      "\"12 Mar 2015 09:30:05 CET\"\t\"%08d\"\n",
                      name, typeName.c_str(), number, surname, i, 20000000 + i);
        db += line;
        for (const char* extension : {".header", ".dat", ".evt"}) {
            const int fd = ::open((dir + "/Repository/" + name + extension).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return std::string();
            ::close(fd);
        }
    }
    index += typeName + "\t" + std::to_string(number) + "\n";
    std::ofstream(dir + "/cache.db", std::ios::binary) << db;
    std::ofstream(dir + "/cache.index", std::ios::binary) << index;
    return dir;
}

// corda-zor (this build's, else CORDA_BENCH_APP's or the one named) from
// process start to its window shown, and its peak memory.
StartUp startCordaZor(const std::string& dir, const char* app = nullptr)
{
    if (!app)
        app = std::getenv("CORDA_BENCH_APP") ? std::getenv("CORDA_BENCH_APP") : CORDA_APP;
    return startUntilShown(app, dir);
}

// This program run again as a window in dir: its "name value" lines.
std::map<std::string, double> measurePage(const char* self, const std::string& dir)
{
    std::map<std::string, double> figures;
    // A window that never paints (a display gone away) fails the run rather than hanging it.
    const std::string command = "timeout 300 '" + std::string(self) + "' --page '" + dir + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return figures;
    char name[64];
    double value = 0;
    while (std::fscanf(out, "%63s %lf", name, &value) == 2)
        figures[name] = value;
    pclose(out);
    return figures;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The window run: the main window as corda-zor makes it, then the page.
class PageApp : public wxApp {
public:
    explicit PageApp(const std::string& dir) : m_dir(dir) {}

    bool OnInit() override
    {
        wxSetWorkingDirectory(m_dir);
        wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, m_dir + "/store.ini", wxEmptyString,
                                           wxCONFIG_USE_LOCAL_FILE));
        {
            // The load alone, as bench_cachedb measures it: not its release.
            wxStopWatch load;
            auto cache = std::make_unique<IncidentCacheReader>();
            printf("cache_load_ms %ld\n", load.Time());
            cache.reset();
        }
        wxStopWatch watch;
        timespec cpuStart{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
        const wxString prefix = wxCordaMainFrmApp::localePrefix(m_locale, wxCordaMainFrmApp::setUpLanguage(m_locale));
        m_frame = wxCordaMainFrmApp::createMainWindow(prefix);
        if (!m_frame)
            return false;
        printf("window_ms %ld\n", watch.Time());
        timespec cpuEnd{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
        printf("window_cpu_ms %.1f\n",
               (cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 + (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6);
        CallAfter([this] { measure(); });
        return true;
    }

private:
    // Paints of the list's rows (not of its header) after the click.
    void waitForRowsPainted(wxListView* list)
    {
        wxWindow* rows = nullptr;
        for (wxWindow* child : list->GetChildren())
            if (!rows || child->GetSize().y > rows->GetSize().y)
                rows = child;
        int paints = 0;
        auto count = [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        };
        rows->Bind(wxEVT_PAINT, count);
        list->Refresh();
        while (paints == 0)
            wxTheApp->Yield(true);
        rows->Unbind(wxEVT_PAINT, count);
    }

    void measure()
    {
        // The window drawn and what it does once drawn (the repository's
        // leftovers looked for) done, as before a user's first click.
        m_frame->Update();
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
        wxListView* list = m_frame->getOpenSavedList();
        wxStopWatch watch;
        wxCommandEvent click(wxEVT_BUTTON, wxCordaMainFrm::ID_Open_ManagedEvents_Button);
        m_frame->ProcessWindowEvent(click);
        waitForRowsPainted(list);
        printf("page_ms %ld\n", watch.Time());
        watch.Start();
        if (list->GetItemCount() > 0) {
            list->EnsureVisible(list->GetItemCount() - 1);
            waitForRowsPainted(list);
        }
        printf("scroll_end_ms %ld\n", watch.Time());
        printf("rows %d\n", list->GetItemCount());
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                printf("window_peak_kib %ld\n", std::atol(line.c_str() + 6));

        // The list brought up to date as after a trace view closed with
        // nothing saved, and after a record in the middle was deleted (in
        // memory only: the cache is read again from its files after).
        IncidentCacheReader& cache = *m_frame->getCacheDB();
        watch.Start();
        m_frame->fillOpenSavedList();
        printf("update_unchanged_ms %.2f\n", watch.TimeInMicro().ToDouble() / 1000);
        if (!cache.getDBLines().empty()) {
            cache.deleteEntry(cache.getDBLines()[cache.getDBLines().size() / 2].getName());
            watch.Start();
            m_frame->fillOpenSavedList();
            waitForRowsPainted(list);
            printf("update_delete_ms %.2f\n", watch.TimeInMicro().ToDouble() / 1000);
            cache.reload();
            m_frame->fillOpenSavedList();
        }
        fflush(stdout);
        m_frame->Destroy();
        ExitMainLoop();
    }

    std::string m_dir;
    wxLocale m_locale;
    wxCordaMainFrm* m_frame = nullptr;
};

int pageMain(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    wxApp::SetInstance(new PageApp(argv[2]));
    return wxEntry(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--page")
        return pageMain(argc, argv);
    // For profiling by hand: makes a working folder with that many records.
    if (argc == 3 && std::string(argv[1]) == "--make") {
        const std::string dir = makeWorkDir(std::atoi(argv[2]));
        puts(dir.c_str());
        return dir.empty() ? 1 : 0;
    }

    const auto made = std::chrono::steady_clock::now();
    const std::string dirs[2] = {makeWorkDir(0), makeWorkDir(Records)};
    if (dirs[0].empty() || dirs[1].empty()) {
        fprintf(stderr, "cannot make the working folders\n");
        return 1;
    }
    printf("working folders made in %.1f s\n",
           std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count());

    std::map<std::string, std::vector<double>> figures[2];
    for (int round = 0; round < Rounds; ++round)
        for (int d = 0; d < 2; ++d) {
            const StartUp start = startCordaZor(dirs[d]);
            if (start.ms < 0) {
                fprintf(stderr, "corda-zor did not start and end cleanly (is DISPLAY set?)\n");
                return 1;
            }
            figures[d]["start-up to window shown (ms)"].push_back(start.ms);
            figures[d]["start-up to window shown, processor (ms)"].push_back(start.cpuMs);
            figures[d]["peak memory of corda-zor (MiB)"].push_back(start.peakKiB / 1024.0);
            if (const char* before = std::getenv("CORDA_BENCH_BEFORE")) {
                const StartUp earlier = startCordaZor(dirs[d], before);
                figures[d]["start-up to window shown, before (ms)"].push_back(earlier.ms);
                figures[d]["start-up to window shown, processor, before (ms)"].push_back(earlier.cpuMs);
                figures[d]["peak memory of corda-zor, before (MiB)"].push_back(earlier.peakKiB / 1024.0);
            }
            const auto page = measurePage(argv[0], dirs[d]);
            const std::pair<const char*, const char*> shown[] = {
                {"cache_load_ms", "cache load in the window's process (ms)"},
                {"window_ms", "main window made and shown (ms)"},
                {"window_cpu_ms", "main window made and shown, processor (ms)"},
                {"page_ms", "saved records page to first paint (ms)"},
                {"scroll_end_ms", "scroll to the last row, painted (ms)"},
                {"update_unchanged_ms", "list updated, nothing changed (ms)"},
                {"update_delete_ms", "list updated after a delete, painted (ms)"},
                {"rows", "rows in the list"}};
            for (const auto& [key, label] : shown) {
                const auto found = page.find(key);
                figures[d][label].push_back(found == page.end() ? -1 : found->second);
            }
            const auto peak = page.find("window_peak_kib");
            figures[d]["peak memory of the window run (MiB)"].push_back(
                peak == page.end() ? -1 : peak->second / 1024.0);
        }

    printf("%-44s %12s %12s\n", "median of 5 runs", "no records", "100,000");
    for (const auto& [label, values] : figures[0])
        printf("%-44s %12.1f %12.1f\n", label.c_str(), median(values), median(figures[1][label]));
    for (const std::string& dir : dirs)
        run("rm -rf '" + dir + "'");
    return 0;
}
