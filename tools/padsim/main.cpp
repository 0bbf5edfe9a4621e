// corda-padsim: an emulated PAD on a Unix-domain socket. See README.md.

#include "PadSimServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <wx/init.h>

namespace {

// Written only by onSignal and read by the main loop; volatile sig_atomic_t makes the handler's
// store visible to that loop.
volatile std::sig_atomic_t g_signalled = 0;

// Only sets the flag. The loop's 100 ms waits let it notice the flag soon after, and then it stops
// the server in an orderly way.
void onSignal(int)
{
    g_signalled = 1;
}

// Printed to stdout for --help and to stderr after any rejected option or a missing socket path.
const char* USAGE =
    "usage: corda-padsim --socket PATH [options]\n"
    "  --socket PATH           serve the PAD on this Unix socket (default: $CORDA_PAD_LINK unix:PATH)\n"
    "  --memory 1|2            event memory in MiB (default 1)\n"
    "  --seed N                seed of the synthetic signals (default 1)\n"
    "  --demo                  fill the memory with the demo incidents\n"
    "  --catalogue FILE        veyoptions.conf giving the event codes (default: searched for)\n"
    "  --serial DIGITS         8-digit serial number (default 31415926)\n"
    "  --extended-serial TEXT  extended serial number in ROM sector 34 (default derived)\n"
    "  --autoshock             the automatic-shock model\n"
    "  --sw-version A.B.C      software version (1.0.x: configuration block)\n"
    "  --label-type N          device status byte 0 (default 1)\n"
    "  --speech-chip N         device status byte 1: 0 analogue, 1 digital (default 1)\n"
    "  --erase-delay-ms N      memory erase time (default 15000 per MiB)\n"
    "  --key-timeout-ms N      key tests give up after N ms (default 4000)\n"
    "  --charge-ms N           capacitor charge time (default 6000)\n"
    "  --battery N             battery reading (default 700)\n"
    "  --post-charge N         post-charge reading (default 520)\n"
    "  --clock-offset S        PAD clock = UTC now + S seconds\n"
    "  --no-restart-on-close   a host closing its connection is not a power cycle\n"
    "  --fault NAME[=N]        no-fast-ack, unplug-after-blocks=N, unplug-during-erase,\n"
    "                          unplug-during-speech-write, wrong-clock-echo, wrong-config-echo,\n"
    "                          erase-never-acked, speech-erase-fails, crc-mismatch, serial-ff,\n"
    "                          no-extended-serial, no-key-verdict, slow=MS, short, garbage, silent\n"
    "Control: lines on stdin or on the socket PATH.ctl: key, battery, battery N, post-charge N,\n"
    "                          verdict N, unplug, replug, cycle, quit\n";

// The local time of day with milliseconds, as the log lines start.
std::string timeOfDay()
{
    // The milliseconds come from the same time point as the seconds, so the two fields agree. For
    // example, an epoch count ending in 59123 ms gives ".123".
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    // localtime_r fills the caller's tm instead of a shared static buffer, so each call works on
    // its own copy.
    localtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return text;
}

// Accepts only a complete base-10 number. An empty string, trailing characters ("12x") or a value
// strtol cannot hold give false. out is still overwritten in those cases.
bool parseInt(const char* text, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return text[0] != '\0' && end && *end == '\0' && errno == 0;
}

// Splits at the first '=': "unplug-after-blocks=3" gives the name "unplug-after-blocks" and the
// value "3". Flag faults ignore any value, so "silent=5" still sets silent. The two numeric faults
// need a non-negative number, and without one they fall through to false.
bool applyFault(const std::string& option, PadFaults& f)
{
    std::string name = option, value;
    size_t eq = option.find('=');
    if (eq != std::string::npos) {
        name = option.substr(0, eq);
        value = option.substr(eq + 1);
    }
    long n = 0;
    bool hasNumber = !value.empty() && parseInt(value.c_str(), n);
    if (name == "no-fast-ack") f.noFastDownloadAck = true;
    else if (name == "unplug-after-blocks" && hasNumber && n >= 0) f.unplugAfterBlocks = int(n);
    else if (name == "unplug-during-erase") f.unplugDuringErase = true;
    else if (name == "unplug-during-speech-write") f.unplugDuringSpeechWrite = true;
    else if (name == "wrong-clock-echo") f.wrongClockEcho = true;
    else if (name == "wrong-config-echo") f.wrongConfigEcho = true;
    else if (name == "erase-never-acked") f.eraseNeverAcked = true;
    else if (name == "speech-erase-fails") f.speechEraseFails = true;
    else if (name == "crc-mismatch") f.speechCrcMismatch = true;
    else if (name == "serial-ff") f.serialDigitsFF = true;
    else if (name == "no-extended-serial") f.noExtendedSerial = true;
    else if (name == "no-key-verdict") f.noKeyVerdict = true;
    else if (name == "slow" && hasNumber && n >= 0) f.replyDelayMs = int(n);
    else if (name == "short") f.shortReplies = true;
    else if (name == "garbage") f.garbageReplies = true;
    else if (name == "silent") f.silent = true;
    else return false;
    // Any recognised name lands here after setting exactly one field of f; fields set by earlier
    // --fault options stay as they were.
    return true;
}

// Parses the command line; false (after a message) when it is wrong.
bool parse(int argc, char** argv, std::string& path, PadSimOptions& o)
{
    // The environment default is read before the loop, so an explicit --socket replaces it. Values
    // without the "unix:" prefix are ignored.
    if (const char* link = std::getenv("CORDA_PAD_LINK"))
        if (std::strncmp(link, "unix:", 5) == 0)
            path = link + 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument by advancing i. At the end of argv it returns false, so
        // a trailing "--socket" falls through to the error branch.
        auto next = [&](const char*& v) {
            if (i + 1 >= argc)
                return false;
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        // Both bounds are inclusive. "--memory 3" or "--memory two" makes the whole option fail
        // and be reported as bad.
        auto number = [&](long lo, long hi) { return next(v) && parseInt(v, n) && n >= lo && n <= hi; };
        if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            std::exit(0);
        } else if (a == "--socket" && next(v)) path = v;
        else if (a == "--memory" && number(1, 2)) o.memoryMiB = int(n);
        else if (a == "--seed" && number(0, 0xFFFFFFFFL)) o.seed = uint32_t(n);
        else if (a == "--demo") o.demo = true;
        else if (a == "--catalogue" && next(v)) o.cataloguePath = v;
        else if (a == "--serial" && next(v)) o.serial = v;
        else if (a == "--extended-serial" && next(v)) o.extendedSerial = v;
        else if (a == "--autoshock") o.autoShock = true;
        else if (a == "--sw-version" && next(v)) {
            unsigned maj = 0, min = 0, rel = 0;
            // Each part must fit in one byte: "1.0.255" is accepted, "1.0.256" is refused here
            // with its own message.
            if (std::sscanf(v, "%u.%u.%u", &maj, &min, &rel) != 3 || maj > 255 || min > 255 || rel > 255) {
                std::cerr << "corda-padsim: bad --sw-version " << v << "\n";
                return false;
            }
            o.swMajor = static_cast<unsigned char>(maj);
            o.swMinor = static_cast<unsigned char>(min);
            o.swRelease = static_cast<unsigned char>(rel);
        }
        else if (a == "--label-type" && number(0, 255)) o.labelType = static_cast<unsigned char>(n);
        else if (a == "--speech-chip" && number(0, 255)) o.speechChip = static_cast<unsigned char>(n);
        else if (a == "--erase-delay-ms" && number(0, 3600000)) o.eraseDelayMs = int(n);
        else if (a == "--key-timeout-ms" && number(0, 3600000)) o.keyTimeoutMs = int(n);
        else if (a == "--charge-ms" && number(0, 3600000)) o.chargeMs = int(n);
        else if (a == "--battery" && number(0, 65535)) o.batteryReading = int(n);
        else if (a == "--post-charge" && number(0, 65535)) o.postChargeReading = int(n);
        else if (a == "--clock-offset" && next(v) && parseInt(v, n)) o.clockOffsetSeconds = n;
        else if (a == "--no-restart-on-close") o.restartOnHostClose = false;
        else if (a == "--fault" && next(v) && applyFault(v, o.faults)) {
        } else {
            std::cerr << "corda-padsim: bad or incomplete option " << a << "\n" << USAGE;
            return false;
        }
    }
    // The path must come from either --socket or CORDA_PAD_LINK. With neither, parsing fails after
    // the options have all been accepted.
    if (path.empty()) {
        std::cerr << "corda-padsim: no socket path (--socket PATH)\n" << USAGE;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Lives for the whole of main, so wxWidgets stays initialised until after server.stop().
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::cerr << "corda-padsim: cannot initialise wxWidgets\n";
        return 1;
    }
    std::string path;
    PadSimOptions options;
    if (!parse(argc, argv, path, options))
        return 2;

    // The handlers are installed only after parsing succeeded. SIGINT and SIGTERM just set the
    // flag that the loop checks on each pass.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With SIGPIPE ignored, writing to a host that has gone away returns an error instead of
    // ending the process. With SIGTTIN ignored, a background read cannot stop it.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);

    // The log sink is installed before start(), so lines logged from then on go to stderr with a
    // time-of-day prefix.
    PadSimServer server(path, options);
    // The emulator's log: every command, download, erase and plug change.
    server.log().setSink([](const std::string& line) { std::cerr << timeOfDay() << " " << line << "\n"; });
    if (!server.start()) {
        std::cerr << "corda-padsim: " << server.lastError() << "\n";
        return 1;
    }
    std::cerr << "corda-padsim: PAD attached at " << path << " (control: " << server.controlPath() << ", "
              << server.device().layout().size() << " incidents)\n";

    bool stdinOpen = true;
    std::string pending;
    // Ends on SIGINT/SIGTERM or when a "quit" arrives through control, from stdin or from the
    // control socket.
    while (!g_signalled && !server.quitRequested()) {
        // A background job leaves the terminal alone (reading it would stop the process).
        bool background = ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp();
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // The 100 ms poll timeout bounds how late a signal or a quit request is noticed while
        // stdin is being watched.
        int ready = stdinOpen && !background ? ::poll(&p, 1, 100) : 0;
        if (!stdinOpen || background) {
            // Once stdin is closed, or while the job runs in the background, this wait replaces
            // the poll delay so the loop does not spin.
            server.waitForQuit(100);
            continue;
        }
        if (ready <= 0)
            continue;
        char buf[256];
        // A read of 0 (end of file) or an error ends stdin use for good; stdin is not retried
        // after that.
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            stdinOpen = false; // no terminal: the control socket and signals still work
            continue;
        }
        // Partial lines stay in pending across reads. For "battery 650\nke", one command runs now
        // and "ke" waits for the rest of its line.
        pending.append(buf, size_t(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            // Blank lines are skipped. Each answer from control is echoed to stderr, next to the
            // log.
            if (!line.empty())
                std::cerr << server.control(line) << "\n";
        }
    }
    // Reached on both exit paths of the loop, so the server is always stopped before main returns
    // 0.
    server.stop();
    return 0;
}
