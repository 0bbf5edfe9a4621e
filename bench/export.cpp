// Exporting the longest PAD incident: 3,840 signal sectors of 256 sample pairs
// (983,040 ECG and ICG samples, 96 minutes) with 2,000 events and the
// findings of its signals (9,600 compressions, 8,200 beats), as EDF+ (the
// figure asked for: under 100 ms), as a WFDB record with its event list, and
// its event list as CSV. Each export is written to disk and flushed, as the
// program does it.

#include "CsvExport.h"
#include "EdfExport.h"
#include "ExportRecord.h"
#include "UtcTime.h"
#include "WfdbExport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

class Scratch {
public:
    Scratch()
    {
        char dirTemplate[] = "/tmp/corda-bench-XXXXXX";
        if (char* made = ::mkdtemp(dirTemplate))
            m_dir = made;
    }
    ~Scratch() { wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE); }
    wxString file(const char* name) const { return m_dir + "/" + name; }

private:
    wxString m_dir;
};

ExportRecord longestIncident()
{
    ExportRecord r;
    r.recordName = "PAD12345678120315093005";
    r.serial = "12345678";
    r.start = UtcTime::FromFields(2015, 3, 12, 9, 30, 5);
    const size_t samples = 3840 * 256;
    unsigned seed = 1;
    for (size_t i = 0; i < samples; ++i) {
        seed = seed * 1103515245u + 12345u;
        r.ecg.push_back(uint8_t(127 + int((seed >> 16) % 61) - 30));
        r.icg.push_back(uint8_t(100 + (i / 7) % 50));
    }
    for (int k = 0; k < 2000; ++k) {
        ExportEvent ev;
        ev.sample = int(k * (samples / 2000));
        ev.mnemonic = k % 3 ? "EV_SYS_CPR_PROMPT" : "EV_SYS_SHOCK";
        ev.description = k % 3 ? wxString("Start CPR") : wxString::Format("SHOCK #%d (150J)", k);
        r.events.push_back(ev);
    }
    r.patient = {"P-7", wxString::FromUTF8("Müller"), wxString::FromUTF8("Jörg"), "01/02/1960"};
    // Its findings: two minutes of compressions at 109 per minute, then a
    // shock with 10 s of pauses around it, over and over; a beat every 0.7 s.
    SignalFindings& f = r.findings.emplace();
    f.compressionReason = f.beatReason = SignalFindings::Reason::None;
    const int cycle = 130 * 171, series = 120 * 171;
    for (int from = 0; from + cycle <= int(samples); from += cycle) {
        for (int at = from; at < from + series; at += 94)
            f.compressions.push_back(at);
        f.series.push_back({{from, f.compressions.back() + 1}, series / 94 + 1, 109});
        f.shocks.push_back({from + series + 5 * 171, 5 * 171, 5 * 171, -1});
    }
    for (int at = 0; at < int(samples); at += 120)
        f.beats.push_back(at);
    return r;
}

template <typename Write> void run(benchmark::State& state, const char* name, Write write)
{
    wxLogNull quiet;
    Scratch scratch;
    const ExportRecord record = longestIncident();
    for (auto _ : state) {
        const ExportResult result = write(record, scratch.file(name));
        if (!result.ok)
            state.SkipWithError("export failed");
    }
}

void EdfLongestIncident(benchmark::State& state)
{
    run(state, "x.edf", EdfExport::Write);
}
void WfdbLongestIncident(benchmark::State& state)
{
    run(state, "x.hea", WfdbExport::Write);
}
void CsvLongestIncident(benchmark::State& state)
{
    run(state, "x.csv", CsvExport::Write);
}

} // namespace

BENCHMARK(EdfLongestIncident)->Unit(benchmark::kMillisecond);
BENCHMARK(WfdbLongestIncident)->Unit(benchmark::kMillisecond);
BENCHMARK(CsvLongestIncident)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
