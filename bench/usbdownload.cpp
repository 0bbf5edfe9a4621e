// PAD download speed over the USB path, on the test-only libusb.
//
// FastDownload2MiBOverUsb: each iteration downloads a 2 MiB memory twice:
// once through KVLPAD::download over FtdiTransport, once with a bare libftdi
// loop (command, ACK, the same blocks, the same ACKs, the same latency timer;
// no yields, no file). Counters: milliseconds of each and their ratio.
#include "FtdiTransport.h"
#include "KVLPAD.h"
#include "PadProtocol.h"
#include "PadSimServer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <libftdi1/ftdi.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/utils.h>

// Returns 1 only when the test-only USB library is linked; checked before the emulator is used.
extern "C" int corda_usbsim_linked();

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ftdi_read_data can return fewer bytes than asked, so it loops until N bytes arrive, a read
// fails, or 975 ms pass in total; a short read returns false.
bool readAll(ftdi_context* f, unsigned char* out, int n)
{
    int got = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(975);
    while (got < n && Clock::now() < deadline) {
        int r = ftdi_read_data(f, out + got, n - got);
        if (r < 0)
            return false;
        got += r;
    }
    return got == n;
}

// Block layout: 2,048 bytes after the command's ACK, then 528 blocks of 3,968, each answered with
// an ACK: 2,048 + 528 × 3,968 = 2,097,152 bytes.
bool bareDownload2MiB(std::vector<unsigned char>& buffer)
{
    ftdi_context* f = ftdi_new();
    // Uses the same latency timer as FtdiTransport so both paths wait alike; the flush drops stale
    // input before the command.
    bool ok = f && ftdi_usb_open_desc(f, 0x0403, 0x6001, "Veyrant PAD", nullptr) == 0 &&
              ftdi_set_latency_timer(f, FtdiTransport::LATENCY_MS) == 0 && ftdi_tciflush(f) == 0;
    unsigned char ack[64];
    ok = ok && ftdi_write_data(f, PadProtocol::FAST_DOWNLOAD_CMD.data(), 64) == 64 && readAll(f, ack, 64) &&
         PadProtocol::isAck(ack) && readAll(f, buffer.data(), 2048) &&
         ftdi_write_data(f, PadProtocol::ACK.data(), 64) == 64;
    size_t pos = 2048;
    // The ok test stops the loop at the first failed read or write.
    for (int i = 0; ok && i < 528; ++i) {
        ok = readAll(f, buffer.data() + pos, 3968) && ftdi_write_data(f, PadProtocol::ACK.data(), 64) == 64;
        pos += 3968;
    }
    if (f)
        ftdi_free(f);
    return ok && pos == KVLPAD::MEMORY_SIZE_2MB;
}

void FastDownload2MiBOverUsb(benchmark::State& state)
{
    // mkdtemp fills in dir in place, so the socket path below uses the created folder's name.
    char dir[] = "/tmp/corda-bench-XXXXXX";
    const wxString scratch = ::mkdtemp(dir), previous = wxGetCwd();
    wxSetWorkingDirectory(scratch);
    const std::string path = std::string(dir) + "/pad.sock";
    PadSimOptions o;
    o.memoryMiB = 2;
    o.restartOnHostClose = false;
    PadSimServer server(path, o);
    if (corda_usbsim_linked() != 1 || !server.start()) {
        state.SkipWithError("emulator did not start");
        return;
    }
    // Set before the first KVLPAD is made in the loop.
    wxUnsetEnv("CORDA_PAD_LINK");
    wxSetEnv("CORDA_USBSIM_PAD", path);
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_2MB);
    double linkMs = 0, bareMs = 0;
    for (auto _ : state) {
        bool ok = false;
        {
            KVLPAD link(0);
            auto start = Clock::now();
            ok = link.didInitialise() && link.download(buffer.data(), nullptr, true);
            linkMs += msSince(start);
        }
        auto start = Clock::now();
        // ok comes second, so the bare download runs even when the link download failed.
        ok = bareDownload2MiB(buffer) && ok;
        bareMs += msSince(start);
        if (!ok) {
            state.SkipWithError("a download failed");
            break;
        }
    }
    server.stop();
    KVLPAD::CleanUp();
    wxSetWorkingDirectory(previous);
    wxRmdir(scratch);
    // Counters are per-iteration averages; the ratio of the sums equals the ratio of those
    // averages.
    const double n = double(state.iterations());
    state.counters["link_ms"] = linkMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? linkMs / bareMs : 0;
}
// Five fixed iterations, each moving 4 MiB in total.
BENCHMARK(FastDownload2MiBOverUsb)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
