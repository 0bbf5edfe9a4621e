// Listing a full 2 MiB PAD image (download excluded), filtering the longest
// PAD incident's ECG (3,840 signal sectors, 983,040 samples) into its cache
// file, and building the displayed event list of 255 x 50 raw records.

#include "Incident.h"
#include "PADController.h"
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
// A scratch working directory for catalogue and cache files.
class Scratch {
public:
    // Switching the working directory here puts bench.conf and the cache files in the scratch
    // folder; the destructor first returns to the old directory, then removes the folder with all
    // it holds.
    Scratch()
    {
        char dirTemplate[] = "/tmp/corda-bench-XXXXXX";
        if (char* made = ::mkdtemp(dirTemplate))
            m_dir = made;
        m_previous = wxGetCwd();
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
    // The catalogue is written to the current directory, so a Scratch must exist first.
    FILE* f = std::fopen("bench.conf", "w");
    const std::string text = PadImage::TestCatalogue();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return std::make_unique<VeyEventConfig>("bench.conf");
}

void ListFull2MiBImage(benchmark::State& state)
{
    wxLogNull quiet;
    Scratch scratch;
    auto codes = testCatalogue();
    // Every other event sector opens an incident; the sectors between are full of events.
    PadImage::Builder b;
    // The loop runs from 0 to 255 inclusive: 256 event sectors of 50 records each.
    for (int s = 0; s <= 255; ++s) {
        for (int pos = 0; pos < 50; ++pos)
            b.record(s, pos, PadImage::PADS_ON, 0, pos);
        // The 128 even sectors each start an incident, e.g. s = 254 puts its ECG at sector 256 +
        // 3810 = 4066.
        if (s % 2 == 0) {
            PadImage::Builder::StartUp start;
            start.ecgSector = 256 + 15 * s;
            b.startUp(s, start);
        }
    }
    PADController pc(nullptr, *codes);
    pc.setMemoryImage(b.image.data(), b.image.size());
    const auto rtc = PadImage::Builder::rtc(3839, 255);
    for (auto _ : state) {
        // The list is rebuilt from the same image in each iteration; the counter reports its size
        // after the last one.
        pc.fillIncidentListFromImage(rtc.data(), true, nullptr);
        benchmark::DoNotOptimize(pc.getList().data());
    }
    state.counters["incidents"] = static_cast<double>(pc.getList().size());
}
BENCHMARK(ListFull2MiBImage)->Unit(benchmark::kMillisecond);

void FilterLongestIncident(benchmark::State& state)
{
    wxLogNull quiet;
    Scratch scratch;
    auto codes = testCatalogue();
    Incident incident(*codes, "bench");
    std::mt19937 random(3);
    const size_t samples = 3840 * 256;
    // The buffer is sized up front for all 983,040 bytes before they are appended.
    incident.ecgMemory().SetBufSize(samples);
    for (size_t i = 0; i < samples; ++i)
        incident.ecgMemory().AppendByte(static_cast<char>(128 + static_cast<int>(random() % 61) - 30));
    for (auto _ : state)
        benchmark::DoNotOptimize(incident.filterEcgData());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples));
}
BENCHMARK(FilterLongestIncident)->Unit(benchmark::kMillisecond);

void FillEventListFullIncident(benchmark::State& state)
{
    wxLogNull quiet;
    VeyEventConfig codes(CORDA_SOURCE_DIR "/data/VeyOptions/en_veyoptions.conf");
    // Raw records drawn from the catalogue's event codes, plus erased slots.
    std::vector<int> eventCodes;
    // The index is reset so that the walk starts from the first code.
    codes.resetEventCodeListIndex();
    while (const VeyEventCode* e = codes.getNextEventCode())
        if (e->getType() == 1)
            eventCodes.push_back(static_cast<int>(e->getCode()));
    // 65535 stands for the erased slots among the drawn records.
    eventCodes.push_back(65535);
    std::mt19937 random(5);
    ArrayOfSectorEvents raw;
    for (int i = 0; i < 255 * 50; ++i)
        raw.emplace_back(eventCodes[random() % eventCodes.size()], static_cast<int>(random() % 400), i * 20);
    for (auto _ : state) {
        // A new Incident is made in each iteration, so the times include its construction and the
        // copy of 12,750 records.
        Incident incident(codes, "bench");
        incident.evtArray() = raw;
        benchmark::DoNotOptimize(incident.fillEventList());
    }
    state.counters["records"] = static_cast<double>(raw.size());
}
BENCHMARK(FillEventListFullIncident)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
