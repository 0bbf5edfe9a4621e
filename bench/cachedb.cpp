// Loading the record cache at start-up: "cache.db" with 100,000 records
// (about 13 MB; one surname in ten with non-ASCII letters) and its index.

#include "IncidentCacheReader.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {
class ScratchFolder {
public:
    ScratchFolder()
    {
        char dirTemplate[] = "/tmp/corda-bench-XXXXXX";
        if (char* made = ::mkdtemp(dirTemplate))
            m_dir = made;
    }
    ~ScratchFolder() { wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE); }
    const wxString& path() const { return m_dir; }

private:
    wxString m_dir;
};

void writeFile(const wxString& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.fn_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void LoadCache(benchmark::State& state)
{
    wxLogNull quiet;
    ScratchFolder folder;
    // state.range(0) is the record count set by Arg(100000) below, so the same body can be
    // registered with other sizes.
    const int records = static_cast<int>(state.range(0));
    std::string db;
    char line[512];
    // Each line holds eight quoted, tab-separated fields; for i = 10 the first is
    // PAD10000010111110101000 (10000000 + 10 % 977, then 11, 11, 10, 10, 10, 0), and every tenth
    // record takes the escaped UTF-8 surname.
    for (int i = 1; i <= records; ++i) {
        const char* surname = i % 10 == 0 ? "M\xc3\xbcller-L\xc3\xbc\x64\x65nscheid" : "van der Berg";
        std::snprintf(line, sizeof line,
                      "\"PAD%08d%02d%02d%02d%02d%02d%02d\"\t\"Subject%04d\"\t\"%s\"\t\"Jane Mary\"\t\"01/02/1960\"\t"
                      "\"ID-%06d\"\t\"12 Mar 2015 09:30:05 CET\"\t\"%08d\"\n",
                      10000000 + i % 977, 1 + i % 28, 1 + i % 12, i % 100, i % 24, i % 60, (i / 60) % 60, i,
                      surname, i, 20000000 + i);
        db += line;
    }
    writeFile(wxFileName(folder.path(), "cache.db").GetFullPath(), db);
    // The index file gets the text Subject and the record count, tab-separated, on one line.
    writeFile(wxFileName(folder.path(), "cache.index").GetFullPath(), "Subject\t" + std::to_string(records) + "\n");
    size_t loaded = 0;
    for (auto _ : state) {
        // The reader is built afresh from the folder on each iteration, so each timed pass is a
        // full load; the size of getDBLines() is kept for the records counter.
        auto cache = std::make_unique<IncidentCacheReader>(folder.path());
        loaded = cache->getDBLines().size();
        benchmark::DoNotOptimize(loaded);
        // Only the load counts: the program keeps the cache until it ends.
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(loaded);
    state.counters["MB"] = static_cast<double>(db.size()) / 1e6;
    // Bytes processed are iterations times the size of cache.db, so the report shows the load's
    // throughput over the whole text.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(db.size()));
}
BENCHMARK(LoadCache)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
