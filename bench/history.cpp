// The "PAD History" page of a large workshop: 1,000 PADs with 100 rows each
// (100,000 rows) and 10 downloaded incidents each, in the main window under
// Xvfb. Prints the wall time from the click on "PAD History" until the list
// has painted (the target is 200 ms), the query alone, and one PAD's rows
// until their dialog has painted. Each is the median of several runs.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <sqlite3.h>

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/stopwatch.h>

#include "PadEntriesDlg.h"
#include "PadHistory.h"
#include "PadHistoryList.h"
#include "ToolkitSetup.h"
#include "WindowBench.h"
#include "wxCordaMainFrm.h"

namespace {

// Together these make 1,000 × 100 = 100,000 entry rows, and because only the first
// kIncidentsPerPad rows of each PAD add an incident, 10,000 incidents.
constexpr int kPads = 1000;
constexpr int kRowsPerPad = 100;
constexpr int kIncidentsPerPad = 10;
// An odd count gives median() a single middle value: with 7 runs it reports the fourth smallest.
constexpr int kRuns = 7;

// The history as PadHistory makes it, filled in one transaction.
bool fillHistory()
{
    {
        // The entry is appended through PadHistory so that devices.sqlite and its tables are in
        // PadHistory's own form; the scope ends before sqlite3 opens the same file, and the DELETE
        // below removes this placeholder so the PAD count stays kPads.
        PadHistory history;
        PadHistoryEntry first;
        first.pad.serial = "00000000";
        if (!history.append(first))
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open("devices.sqlite", &db) != SQLITE_OK)
        return false;
    // From BEGIN until the COMMIT below, every insert goes into one transaction.
    sqlite3_exec(db, "DELETE FROM entries; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* row = nullptr;
    // Only time, serial, battery, clock offset, operation, success and detail vary (?1 to ?7); the
    // other columns are fixed for every row.
    sqlite3_prepare_v2(db,
                       "INSERT INTO entries(time, serial, model, software, memory, battery, clock_offset,"
                       " operation, succeeded, result, detail, incidents) VALUES(?1, ?2, 'standard', '2.4.1',"
                       " 1048576, ?3, ?4, ?5, ?6, 100, ?7, NULL)",
                       -1, &row, nullptr);
    sqlite3_stmt* incident = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO incidents(serial, record_name, downloaded) VALUES(?1, ?2, ?3)", -1, &incident,
                       nullptr);
    const char* operations[] = {"link", "download", "erase", "clock", "settings", "self-test"};
    // Rows of the PADs interleaved, as visits over the years are.
    for (int r = 0; r < kRowsPerPad; ++r)
        for (int p = 0; p < kPads; ++p) {
            const std::string serial = std::to_string(20000000 + p);
            // Both statements are prepared once and reused, so each row resets its statement
            // before binding new values.
            sqlite3_reset(row);
            // Round r is r days later and PAD p is p seconds into it, e.g. r = 2, p = 5 gives
            // 1600172805.
            sqlite3_bind_int64(row, 1, 1600000000 + int64_t(r) * 86400 + p);
            sqlite3_bind_text(row, 2, serial.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 3, 700 + (p + r) % 100);
            // The offset spans -300 to 299, e.g. p = 50, r = 0 gives 350 - 300 = 50.
            sqlite3_bind_int(row, 4, (p * 7 + r) % 600 - 300);
            sqlite3_bind_text(row, 5, operations[(p + r) % 6], -1, SQLITE_STATIC);
            // A row fails whenever p + r is a multiple of 17, e.g. p = 17, r = 0.
            sqlite3_bind_int(row, 6, (p + r) % 17 != 0);
            // The detail "9" appears only on rows whose operation is index 5, "self-test".
            sqlite3_bind_text(row, 7, (p + r) % 6 == 5 ? "9" : "", -1, SQLITE_STATIC);
            sqlite3_step(row);
            if (r < kIncidentsPerPad) {
                // For p = 0, r = 1 this gives "PAD20000000200101101011".
                const std::string name = "PAD" + serial + std::to_string(200101101010LL + r);
                sqlite3_reset(incident);
                sqlite3_bind_text(incident, 1, serial.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(incident, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(incident, 3, 1600000000);
                sqlite3_step(incident);
            }
        }
    sqlite3_finalize(row);
    sqlite3_finalize(incident);
    // Success depends only on COMMIT and the checkpoint; failures of the earlier steps are not
    // checked.
    const bool ok = sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The vector is taken by value, so sorting it leaves the caller's samples in their recorded order.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs action, then lets the GUI work until window has painted; milliseconds.
template <class Action>
double untilPainted(wxWindow* window, Action action)
{
    int paints = 0;
    // Skip lets the window's own paint handler still draw, so the handler counts paints without
    // changing them.
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    wxStopWatch watch;
    action();
    // Refresh makes sure a paint comes even when the action alters nothing visible.
    window->Refresh();
    while (paints == 0)
        wxTheApp->Yield(true);
    // The time therefore covers the action plus every event handled until the first paint.
    const double ms = watch.TimeInMicro().ToDouble() / 1000.0;
    window->Unbind(wxEVT_PAINT, count);
    return ms;
}

class HistoryBenchApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!m_bench.makeWorkDir("history") || !fillHistory() || !m_bench.startMainWindow())
            return false;
        m_bench.frame()->Show();
        // Deferring run() lets the main loop start and the frame appear before any timing begins.
        CallAfter([this] { run(); });
        return true;
    }

private:
    void run()
    {
        wxCordaMainFrm* frame = m_bench.frame();
        frame->switchToPane(wxCordaMainFrm::PADMain);
        wxListView* list = frame->getHistoryList();
        // The list draws in its inner window.
        wxWindow* canvas = list->GetChildren().empty() ? list : list->GetChildren().front();
        std::vector<double> page, query, entries;
        for (int run = 0; run < kRuns; ++run) {
            // Returning to PADMain before each run makes the History click show the list anew.
            frame->switchToPane(wxCordaMainFrm::PADMain);
            wxTheApp->Yield(true);
            page.push_back(untilPainted(canvas, [&] { m_bench.click(wxCordaMainFrm::ID_PAD_History_Button); }));

            PadHistory history;
            wxStopWatch watch;
            // Timed apart from any painting; a wrong PAD count is reported but the run goes on.
            const size_t pads = history.pads([](const wxString&) { return false; }).size();
            query.push_back(watch.TimeInMicro().ToDouble() / 1000.0);
            if (pads != size_t(kPads))
                fprintf(stderr, "bench_history: %zu PADs listed instead of %d\n", pads, kPads);

            auto* padList = dynamic_cast<PadHistoryList*>(list);
            // Each run takes a different PAD: 0, 97, 194, up to 582.
            const PadSummary pad = padList->pads()[size_t(run * 97 % kPads)];
            PadEntriesDlg* dialog = nullptr;
            entries.push_back(untilPainted(frame, [&] {
                dialog = new PadEntriesDlg(frame, pad, history.entries(pad.serial), nullptr);
                dialog->Show();
            }));
            // This wait is outside the timed part; it ensures the dialog was really shown before
            // it is destroyed.
            while (!dialog->IsShownOnScreen())
                wxTheApp->Yield(true);
            dialog->Destroy();
            // The yield lets the deferred destruction happen before the next run.
            wxTheApp->Yield(true);
        }
        printf("PAD History page, %d PADs, %d rows, %d incidents: click to list painted %.1f ms (median of %d)\n",
               kPads, kPads * kRowsPerPad, kPads * kIncidentsPerPad, median(page), kRuns);
        printf("  the query alone (PadHistory::pads): %.1f ms\n", median(query));
        printf("  one PAD's %d rows until their dialog is shown: %.1f ms\n", kRowsPerPad, median(entries));
        fflush(stdout);
        m_bench.tearDown();
        ExitMainLoop();
    }

    WindowBench m_bench;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(HistoryBenchApp);

// Started the way corda-zor starts.
int main(int argc, char** argv)
{
    // This runs before wxEntry so that its settings are in place when the toolkit starts.
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
