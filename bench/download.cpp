// PAD download speed and the cost of waiting.
//
// FastDownload2MiB: each iteration downloads a 2 MiB memory from the
// emulator twice on the same socket: once through KVLPAD::download (image
// file, progress counter, GUI yields between blocks) and once with a bare
// loop on the transport (command, ACK, the same blocks, the same ACKs, no
// yields, no file). Counters: median milliseconds of each and their ratio.
//
// SilentWait: one ReadBytes wait of 10 s on a PAD that never answers;
// counter: CPU time of the waiting thread as a percentage of one core.
#include "KVLPAD.h"
#include "PadProtocol.h"
#include "PadSimServer.h"
#include "SocketTransport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An emulator on a socket in a scratch folder that is also the working
// directory (the download writes tmp-bins there).
class Emulator {
public:
    explicit Emulator(int memoryMiB)
    {
        char dir[] = "/tmp/corda-bench-XXXXXX";
        m_dir = ::mkdtemp(dir);
        m_previous = wxGetCwd();
        wxSetWorkingDirectory(m_dir);
        m_path = std::string(m_dir) + "/pad.sock";
        PadSimOptions o;
        o.memoryMiB = memoryMiB;
        o.restartOnHostClose = false; // the bare loop reconnects at once
        m_server = std::make_unique<PadSimServer>(m_path, o);
        m_ok = m_server->start();
        wxSetEnv("CORDA_PAD_LINK", "unix:" + m_path);
    }
    ~Emulator()
    {
        m_server->stop();
        KVLPAD::CleanUp();
        wxSetWorkingDirectory(m_previous);
        wxRmdir(m_dir);
        wxUnsetEnv("CORDA_PAD_LINK");
    }
    bool ok() const { return m_ok; }
    const std::string& path() const { return m_path; }
    PadSimServer& server() { return *m_server; }
    // Waits until the emulator has seen the last connection close, so that
    // the next one is not taken for a second host.
    void waitIdle()
    {
        for (int i = 0; i < 300 && m_server->isConnected(); ++i)
            wxMilliSleep(10);
        m_server->waitAttached(true, 3000);
    }

private:
    wxString m_dir, m_previous;
    std::string m_path;
    std::unique_ptr<PadSimServer> m_server;
    bool m_ok = false;
};

bool bareDownload2MiB(const std::string& path, std::vector<unsigned char>& buffer)
{
    SocketTransport t(wxString::FromUTF8(path.c_str()));
    size_t n = 0;
    if (t.open("Veyrant PAD") != PadTransport::OK || t.setTimeouts(975, 850) != PadTransport::OK)
        return false;
    unsigned char ack[64];
    if (t.write(PadProtocol::FAST_DOWNLOAD_CMD.data(), 64, n) != PadTransport::OK ||
        t.read(ack, 64, n) != PadTransport::OK || n != 64 || !PadProtocol::isAck(ack))
        return false;
    size_t pos = 0;
    for (int i = 0; i < 2; ++i) {
        if (t.read(buffer.data() + pos, 1024, n) != PadTransport::OK || n != 1024)
            return false;
        pos += 1024;
    }
    if (t.write(PadProtocol::ACK.data(), 64, n) != PadTransport::OK)
        return false;
    for (int i = 0; i < 528; ++i) {
        if (t.read(buffer.data() + pos, 3968, n) != PadTransport::OK || n != 3968)
            return false;
        pos += 3968;
        if (t.write(PadProtocol::ACK.data(), 64, n) != PadTransport::OK)
            return false;
    }
    return pos == KVLPAD::MEMORY_SIZE_2MB;
}

void FastDownload2MiB(benchmark::State& state)
{
    Emulator emu(2);
    if (!emu.ok()) {
        state.SkipWithError("emulator did not start");
        return;
    }
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_2MB);
    std::vector<double> linkTimes, bareTimes, linkCpu, bareCpu;
    double linkMs = 0, bareMs = 0;
    auto viaLink = [&] {
        KVLPAD link(0);
        if (!link.didInitialise())
            return false;
        auto start = Clock::now();
        double cpu = threadCpuSeconds();
        bool ok = link.download(buffer.data(), nullptr, true);
        linkCpu.push_back(1000 * (threadCpuSeconds() - cpu));
        linkMs += msSince(start);
        return ok;
    };
    auto bare = [&] {
        auto start = Clock::now();
        double cpu = threadCpuSeconds();
        bool ok = bareDownload2MiB(emu.path(), buffer);
        bareCpu.push_back(1000 * (threadCpuSeconds() - cpu));
        bareMs += msSince(start);
        return ok;
    };
    bool linkFirst = true;
    for (auto _ : state) {
        // Alternate the order so that neither profits from the other.
        bool ok1 = linkFirst ? viaLink() : bare();
        emu.waitIdle();
        bool ok2 = linkFirst ? bare() : viaLink();
        emu.waitIdle();
        linkFirst = !linkFirst;
        linkTimes.push_back(linkMs);
        bareTimes.push_back(bareMs);
        linkMs = bareMs = 0;
        if (!ok1 || !ok2) {
            state.SkipWithError("download failed");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // Medians: the machine's other work shows up as outliers.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double link = median(linkTimes), bareMedian = median(bareTimes);
    state.counters["kvlpad_ms"] = link;
    state.counters["bare_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0 ? link / bareMedian : 0;
    // CPU time of the host's thread, which the machine's load disturbs less.
    const double linkCpuMedian = median(linkCpu), bareCpuMedian = median(bareCpu);
    state.counters["kvlpad_cpu_ms"] = linkCpuMedian;
    state.counters["bare_cpu_ms"] = bareCpuMedian;
    state.counters["cpu_ratio"] = bareCpuMedian > 0 ? linkCpuMedian / bareCpuMedian : 0;
}
BENCHMARK(FastDownload2MiB)->Unit(benchmark::kMillisecond)->Iterations(15);

void SilentWait(benchmark::State& state)
{
    Emulator emu(1);
    KVLPAD link(0);
    if (!emu.ok() || !link.didInitialise()) {
        state.SkipWithError("no link");
        return;
    }
    PadFaults silent;
    silent.silent = true;
    emu.server().device().setFaults(silent);
    const int waitMs = static_cast<int>(state.range(0));
    double cpu = 0, wall = 0;
    unsigned char b[1];
    for (auto _ : state) {
        double c0 = threadCpuSeconds();
        auto start = Clock::now();
        benchmark::DoNotOptimize(link.ReadBytes(b, 1, waitMs, waitMs));
        wall += msSince(start) / 1000.0;
        cpu += threadCpuSeconds() - c0;
    }
    state.counters["cpu_percent_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(SilentWait)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
