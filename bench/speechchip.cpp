// Speech-chip write speed.
//
// ReprogramFullImage: each iteration writes a 1 MiB prompt image (about 16,400
// frames) to the emulated PAD twice on the socket: once through
// KVLPAD::reprogramDS (file read in frames, CRC-16, progress steps) and once
// with a bare loop on the transport (command, ACK, length frame, the same
// frames from memory, the 6-byte verdict). Counters: median milliseconds of
// each and their ratio, wall clock and CPU time of the host's thread.
#include "KVLPAD.h"
#include "PadProtocol.h"
#include "PadSimServer.h"
#include "PromptImage.h"
#include "SocketTransport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in milliseconds on the steady clock, which a change of the system clock does not move.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// User plus system time of the calling thread only, so work done on other threads is not counted.
double threadCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return 1000.0 * (u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Takes a copy, so sorting leaves the caller's samples untouched. With an even count it picks the
// upper middle: for four values it returns index 2. Empty gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The same write done by hand: open, the command and its ACK, a length frame, the image in 64-byte
// frames, then a 6-byte verdict. Any failing step returns false.
bool bareWrite(const std::string& path, const std::vector<unsigned char>& image)
{
    SocketTransport t(wxString::FromUTF8(path.c_str()));
    size_t n = 0;
    if (t.open("Veyrant PAD") != PadTransport::OK || t.setTimeouts(60000, 850) != PadTransport::OK)
        return false;
    unsigned char frame[64];
    if (t.write(PadProtocol::REPROGRAM_DS_CMD.data(), 64, n) != PadTransport::OK ||
        t.read(frame, 64, n) != PadTransport::OK || n != 64 || !PadProtocol::isAck(frame))
        return false;
    std::memset(frame, 0, sizeof frame);
    const uint32_t length = static_cast<uint32_t>(image.size());
    // The length goes big-endian into the first four bytes. For example, 1,048,576 is 0x00100000,
    // giving 00 10 00 00; the other 60 bytes stay zero from the memset.
    frame[0] = static_cast<unsigned char>(length >> 24);
    frame[1] = static_cast<unsigned char>(length >> 16);
    frame[2] = static_cast<unsigned char>(length >> 8);
    frame[3] = static_cast<unsigned char>(length);
    if (t.write(frame, 64, n) != PadTransport::OK)
        return false;
    // The image takes ceil(size / 64) frames. For 1,048,600 bytes, the last frame holds k = 24
    // bytes and 40 bytes of 0xFF.
    for (size_t at = 0; at < image.size(); at += 64) {
        const size_t k = std::min<size_t>(64, image.size() - at);
        std::memcpy(frame, image.data() + at, k);
        std::memset(frame + k, 0xFF, 64 - k);
        if (t.write(frame, 64, n) != PadTransport::OK || n != 64)
            return false;
    }
    unsigned char verdict[6];
    // Only the verdict's length is checked, not its contents.
    return t.read(verdict, 6, n) == PadTransport::OK && n == 6;
}

void ReprogramFullImage(benchmark::State& state)
{
    char dir[] = "/tmp/corda-bench-XXXXXX";
    if (!::mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = std::string(dir) + "/pad.sock";
    const std::string imagePath = std::string(dir) + "/image.mem";
    // 300 prompts of the demo kind: just over 1 MiB.
    const std::vector<unsigned char> image = PromptImage::Render(2, 300);
    if (FILE* f = std::fopen(imagePath.c_str(), "wb")) {
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    PadSimOptions o;
    // Without the emulated erase and verify delays, the timings measure the host side and the
    // transport.
    o.speechEraseDelayMs = 0;
    o.speechVerifyDelayMs = 0;
    o.restartOnHostClose = false; // the bare loop reconnects at once
    PadSimServer server(path, o);
    if (!server.start()) {
        state.SkipWithError("emulator did not start");
        return;
    }
    // The link is given the socket through CORDA_PAD_LINK, in the "unix:" form.
    wxSetEnv("CORDA_PAD_LINK", "unix:" + path);
    // Waits up to 300 × 10 ms for the emulator to see the host leave, then up to 3 s on
    // waitAttached. This keeps the next write from meeting the previous session.
    auto waitIdle = [&] {
        for (int i = 0; i < 300 && server.isConnected(); ++i)
            wxMilliSleep(10);
        server.waitAttached(true, 3000);
    };
    std::vector<double> linkMs, bareMs, linkCpu, bareCpu;
    bool linkFirst = true;
    for (auto _ : state) {
        auto viaLink = [&] {
            KVLPAD link(0);
            if (!link.didInitialise())
                return false;
            // The clock starts after the link has initialised, so its connecting is not in
            // kvlpad_ms, while bare_ms includes bareWrite's open.
            const auto start = Clock::now();
            const double cpu = threadCpuMs();
            const bool ok = link.reprogramDS(wxString::FromUTF8(imagePath.c_str()), nullptr, false) == KVLPAD::SUCCESS;
            linkCpu.push_back(threadCpuMs() - cpu);
            linkMs.push_back(msSince(start));
            return ok;
        };
        auto bare = [&] {
            const auto start = Clock::now();
            const double cpu = threadCpuMs();
            const bool ok = bareWrite(path, image);
            bareCpu.push_back(threadCpuMs() - cpu);
            bareMs.push_back(msSince(start));
            return ok;
        };
        // Alternate the order so that neither profits from the other.
        const bool ok1 = linkFirst ? viaLink() : bare();
        waitIdle();
        const bool ok2 = linkFirst ? bare() : viaLink();
        waitIdle();
        linkFirst = !linkFirst;
        // The speech image is compared once, after both writes have put the same image.
        if (!ok1 || !ok2 || server.device().speechImage() != image) {
            state.SkipWithError("speech-chip write failed");
            break;
        }
    }
    server.stop();
    std::remove(imagePath.c_str());
    wxRmdir(dir);
    wxUnsetEnv("CORDA_PAD_LINK");
    // For example, 900 ms through KVLPAD against 300 ms bare gives a ratio of 3.0. A zero bare
    // median gives 0.
    const double link = median(linkMs), bareMedian = median(bareMs);
    state.counters["image_bytes"] = static_cast<double>(image.size());
    state.counters["kvlpad_ms"] = link;
    state.counters["bare_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0 ? link / bareMedian : 0;
    const double lc = median(linkCpu), bc = median(bareCpu);
    state.counters["kvlpad_cpu_ms"] = lc;
    state.counters["bare_cpu_ms"] = bc;
    state.counters["cpu_ratio"] = bc > 0 ? lc / bc : 0;
}
// Nine iterations give nine samples of each write, five of them with KVLPAD first. Each median is
// the fifth of nine.
BENCHMARK(ReprogramFullImage)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char** argv)
{
    // Keeps wxWidgets initialised for the whole run without an application or event loop.
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
