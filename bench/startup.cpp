// Start-up time of corda-zor: from process start until the main window has
// been shown (the program says so on standard output, then ends), with the
// splash and update-check pauses switched off, in a working directory holding
// the shipped data and no PAD attached. Beside it, in turns so that both meet
// the same load on the machine, a bare wxGTK frame with the same toolkit
// settings (corda_bareframe): the counters give both medians and their ratio.
// From its second start in a folder on, corda-zor takes the pages' sizes it
// measured at the first ("pageSizes.txt"); the first start's median, with
// that file removed before each, is given beside them. CORDA_BENCH_BEFORE
// names another corda-zor (an earlier build's) to start in the same turns,
// for a before-and-after in one run.
#include <benchmark/benchmark.h>

#include "StartUntilShown.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string makeWorkDir()
{
    char tmpl[] = "/tmp/corda-startup-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string copy = "cp -r '" CORDA_STAGE_DIR "'/. '" + dir + "' && printf 'AutoUpdate=0\\n' > '" + dir +
                       "/.CordaZOR'";
    if (std::system(copy.c_str()) != 0)
        return std::string();
    return dir;
}

// Milliseconds from the start of program until it wrote "shown"; negative
// when it did not start and end cleanly.
double startOnce(const char* program, const std::string& dir)
{
    return startUntilShown(program, dir).ms;
}

double medianMs(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_StartUpToWindowShown(benchmark::State& state)
{
    const std::string dir = makeWorkDir();
    if (dir.empty()) {
        state.SkipWithError("cannot prepare the working directory");
        return;
    }
    const char* before = std::getenv("CORDA_BENCH_BEFORE");
    std::vector<double> zor, bare, earlier;
    for (auto _ : state) {
        const double b = startOnce(CORDA_BARE_FRAME, dir);
        const double z = startOnce(CORDA_APP, dir);
        const double e = before ? startOnce(before, dir) : 0;
        if (b < 0 || z < 0 || e < 0) {
            state.SkipWithError("a program did not start and end cleanly (is DISPLAY set?)");
            break;
        }
        bare.push_back(b);
        zor.push_back(z);
        if (before)
            earlier.push_back(e);
        state.SetIterationTime(z / 1000);
    }
    std::vector<double> first;
    const std::string remembered = dir + "/pageSizes.txt";
    for (int round = 0; round < 5; ++round) {
        std::remove(remembered.c_str());
        const double z = startOnce(CORDA_APP, dir);
        if (z >= 0)
            first.push_back(z);
    }
    state.counters["corda_ms"] = medianMs(zor);
    state.counters["corda_first_start_ms"] = medianMs(first);
    state.counters["bare_frame_ms"] = medianMs(bare);
    if (before) {
        state.counters["before_ms"] = medianMs(earlier);
        state.counters["before_ratio"] = medianMs(bare) > 0 ? medianMs(earlier) / medianMs(bare) : 0;
    }
    state.counters["ratio"] = medianMs(bare) > 0 ? medianMs(zor) / medianMs(bare) : 0;
    std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_StartUpToWindowShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

BENCHMARK_MAIN();
