// Saving the longest PAD incident with ICG (3,840 signal sectors: 983,040
// frames of ECG and ICG) with a full PAD's 255 x 50 raw events as a
// repository record, and loading it back. The files are written to disk and
// flushed (fsync) as a real save does; the scratch folder is made in the
// current directory, so run it from a folder on the disk that holds the data.

#include "Incident.h"
#include "PadImageBuilder.h"
#include "VeyEventConfig.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {
const size_t Frames = 3840 * 256;
const int Events = 255 * 50;

// A scratch working directory beside the current one.
class Scratch {
public:
    Scratch()
    {
        m_previous = wxGetCwd();
        char dirTemplate[] = "corda-bench-records-XXXXXX";
        if (char* made = ::mkdtemp(dirTemplate))
            m_dir = m_previous + "/" + made;
        wxSetWorkingDirectory(m_dir);
    }
    ~Scratch()
    {
        wxSetWorkingDirectory(m_previous);
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }

private:
    wxString m_dir;
    wxString m_previous;
};

std::unique_ptr<VeyEventConfig> testCatalogue()
{
    FILE* f = std::fopen("bench.conf", "w");
    const std::string text = PadImage::TestCatalogue();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return std::make_unique<VeyEventConfig>("bench.conf");
}

// An ECG around its baseline and an ICG that drifts, both within the steps
// the format stores exactly, and a full list of raw events.
void fill(Incident& incident)
{
    std::mt19937 random(7);
    incident.ecgMemory().SetBufSize(Frames);
    incident.icgMemory().SetBufSize(Frames);
    int icg = 128;
    for (size_t i = 0; i < Frames; ++i) {
        incident.ecgMemory().AppendByte(static_cast<char>(128 + static_cast<int>(random() % 61) - 30));
        icg = std::min(255, std::max(0, icg + static_cast<int>(random() % 5) - 2));
        incident.icgMemory().AppendByte(static_cast<char>(icg));
    }
    for (int i = 0; i < Events; ++i)
        incident.evtArray().emplace_back(40 + i % 20, static_cast<int>(random() % 400), i * 77);
}

void SaveLongestIncident(benchmark::State& state)
{
    wxLogNull quiet;
    Scratch scratch;
    auto codes = testCatalogue();
    Incident incident(*codes, "PAD12345678120315093005");
    fill(incident);
    for (auto _ : state) {
        if (incident.saveToRepository("PAD12345678120315093005") != 0)
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Frames));
}
BENCHMARK(SaveLongestIncident)->Unit(benchmark::kMillisecond);

void LoadLongestIncident(benchmark::State& state)
{
    wxLogNull quiet;
    Scratch scratch;
    auto codes = testCatalogue();
    {
        Incident incident(*codes, "PAD12345678120315093005");
        fill(incident);
        if (incident.saveToRepository("PAD12345678120315093005") != 0)
            state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        Incident incident(*codes, "PAD12345678120315093005");
        if (incident.loadFromRepository("PAD12345678120315093005") != 3)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(incident.ecgMemory().GetData());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Frames));
}
BENCHMARK(LoadLongestIncident)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
