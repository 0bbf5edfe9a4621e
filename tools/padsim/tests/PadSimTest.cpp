// The emulator's own model: the memory it synthesises reads back as the PAD's
// format says, and its socket side answers the PAD's exchanges. The host side
// (KVLPAD) is tested against this emulator in tests/device.

#include "MemorySynthesizer.h"
#include "PadEventCodes.h"
#include "PADController.h"
#include "PadSimServer.h"
#include "VeyEventConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

std::string tempSocket(const char* name)
{
    return "/tmp/padsim-test-" + std::to_string(::getpid()) + "-" + name;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A bare host: frames out, replies in.
class Host {
public:
    explicit Host(const std::string& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Host() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool ok() const { return m_fd >= 0; }
    void send(std::vector<unsigned char> frame)
    {
        frame.resize(64, 0);
        ASSERT_EQ(::send(m_fd, frame.data(), 64, MSG_NOSIGNAL), 64);
    }
    // Reads n bytes within ms; returns what came.
    std::vector<unsigned char> read(size_t n, int ms = 2000)
    {
        std::vector<unsigned char> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (out.size() < n) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                               .count());
            pollfd p{m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0)
                break;
            unsigned char buf[8192];
            ssize_t got = ::recv(m_fd, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0)
                break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    bool ack(int ms = 2000)
    {
        auto r = read(64, ms);
        return r.size() == 64 && r[0] == 0x11 && r[1] == 0x99 && r[2] == 0x99 && r[3] == 0x11;
    }
    void sendAck() { send({0x11, 0x99, 0x99, 0x11}); }
    void text(const std::string& t) { ASSERT_EQ(::send(m_fd, t.data(), t.size(), MSG_NOSIGNAL), ssize_t(t.size())); }

private:
    int m_fd = -1;
};

const std::vector<unsigned char> PING{0xCA, 0xCB, 0xCC, 0xCD}, SERIAL{0xAA, 0xAA, 0xBB, 0xBB},
    FAST{0xAD, 0xEE, 0xEE, 0xDA}, OLD{0xEE, 0x66, 0x66, 0xEE}, ERASE{0x66, 0xEE, 0xEE, 0x66},
    SET_TIME{0x99, 0x44, 0x44, 0x99}, GET_TIME{0x44, 0x99, 0x99, 0x44}, SELF_TEST{0x77, 0x77, 0x88, 0x88},
    SPEECH_WRITE{0x33, 0xCC, 0x33, 0xCC}, SPEECH_ERASE{0xCC, 0xCC, 0xCC, 0xCC},
    BATTERY{0xBB, 0xBA, 0xAB, 0xBB}, POST_CHARGE{0xDD, 0xDA, 0xAD, 0xDD};

PadSimOptions quickOptions()
{
    PadSimOptions o;
    o.eraseDelayMs = 300;
    o.speechEraseDelayMs = 50;
    o.speechVerifyDelayMs = 10;
    o.keyTimeoutMs = 300;
    o.beepMs = 10;
    o.chargeMs = 10;
    o.replugDelayMs = 200;
    return o;
}

PadIncidentSpec rescue(PadDateTime t)
{
    PadIncidentSpec s;
    s.startUtc = t;
    s.script = {{PadRhythm::PadsOff, 5.0},
                {PadRhythm::VentricularFibrillation, 20.0, 0, false, true, true, 150},
                {PadRhythm::Sinus, 30.0, 80, true, true, false}};
    return s;
}

int32_t be32(const unsigned char* p)
{
    return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
}

struct Rec {
    int code;
    int32_t param;
};

Rec record(const std::vector<unsigned char>& img, int sector, int pos)
{
    const unsigned char* p = &img[size_t(sector) * 512 + 10 + size_t(pos) * 10];
    return Rec{(p[0] << 8) | p[1], be32(p + 2)};
}

} // namespace

// The start-up blocks, serial digits, signal pointers and write positions sit
// where the incident extractor looks for them.
TEST(PadSimMemory, IncidentsAreLaidOutAsTheExtractorReadsThem)
{
    PadEventCodes codes;
    std::string error;
    ASSERT_TRUE(codes.load(PadEventCodes::findCatalogue(), error)) << error;

    struct Case {
        int mib;
        std::vector<PadIncidentSpec> specs;
    };
    PadIncidentSpec autoPassed, autoFailed;
    autoPassed.startUtc = {2023, 12, 31, 23, 59, 58};
    autoPassed.autoStart = true;
    autoFailed = autoPassed;
    autoFailed.selfTestPassed = false;
    autoFailed.serial = "00000010";
    const Case cases[] = {
        // one user start on each memory size
        {1, {rescue({2015, 3, 12, 9, 30, 0})}},
        {2, {rescue({2099, 1, 2, 3, 4, 5})}},
        // user start, automatic starts (two sectors each), user start
        {1, {rescue({2024, 3, 12, 9, 30, 0}), autoPassed, autoFailed, rescue({2024, 6, 1, 12, 0, 0})}},
    };
    for (const Case& c : cases) {
        MemorySynthesizer synth(codes, c.mib, 7);
        std::vector<unsigned char> img;
        std::array<unsigned char, 6> rtc{};
        auto layout = synth.build(c.specs, "12345678", img, rtc);
        ASSERT_EQ(layout.size(), c.specs.size());
        ASSERT_EQ(img.size(), size_t(c.mib) << 20);
        int nextEvent = 0, nextSignal = synth.signalAreaStart();
        for (size_t i = 0; i < layout.size(); ++i) {
            const auto& L = layout[i];
            const auto& S = c.specs[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(L.eventStartSector, nextEvent);
            EXPECT_EQ(L.signalStartSector, nextSignal);
            int s = L.eventStartSector;
            EXPECT_EQ(record(img, s, 0).code, codes.startUpYear);
            EXPECT_EQ(record(img, s, 0).param, S.startUtc.year - 2000);
            EXPECT_EQ(record(img, s, 1).param, S.startUtc.month);
            EXPECT_EQ(record(img, s, 2).param, S.startUtc.day);
            EXPECT_EQ(record(img, s, 4).param, S.startUtc.hour);
            EXPECT_EQ(record(img, s, 5).param, S.startUtc.minute);
            EXPECT_EQ(record(img, s, 6).code, codes.startUpSecond);
            EXPECT_EQ(record(img, s, 6).param, S.startUtc.second);
            EXPECT_EQ(record(img, s, 7).code, codes.autoStart);
            EXPECT_EQ(record(img, s, 7).param, S.autoStart ? 1 : 0);
            EXPECT_EQ(record(img, s, 8).code, codes.startUpEcgSector);
            EXPECT_EQ(record(img, s, 8).param, L.signalStartSector);
            std::string serial;
            for (int d = 0; d < 8; ++d) {
                EXPECT_EQ(record(img, s, 9 + d).code, codes.serial[d]);
                serial += std::to_string(record(img, s, 9 + d).param);
            }
            EXPECT_EQ(serial, S.serial.empty() ? "12345678" : S.serial);
            if (S.autoStart) {
                // the self-test result opens the second sector; the block takes two sectors
                EXPECT_EQ(L.eventLastSector, s + 1);
                EXPECT_EQ(record(img, s + 1, 0).code, codes.basicSelfTestPassed);
                EXPECT_EQ(record(img, s + 1, 0).param, S.selfTestPassed ? 1 : 0);
            }
            // no later sector of the incident looks like a start
            for (int k = s + 1; k <= L.eventLastSector; ++k)
                for (int p = 0; p < 4; ++p)
                    EXPECT_NE(record(img, k, p).code, codes.startUpYear);
            nextEvent = L.eventLastSector + 1;
            nextSignal = L.signalLastSector + 1;
        }
        // write positions: the last event sector, the last signal sector relative to the signal area
        EXPECT_EQ((rtc[4] << 8) | rtc[5], layout.back().eventLastSector);
        EXPECT_EQ((rtc[2] << 8) | rtc[3], layout.back().signalLastSector - synth.signalAreaStart());
        // nothing written beyond them
        EXPECT_EQ(img[size_t(nextEvent) * 512 + 10], 0xFF);
        EXPECT_EQ(img[size_t(nextSignal) * 512], 0xFF);
    }
}

// The signals are deterministic from the seed and look like their rhythms:
// VF swings wider than sinus baseline, pads off holds the ICG at the top.
TEST(PadSimMemory, SignalsFollowTheScriptAndTheSeed)
{
    PadEventCodes codes;
    std::string error;
    ASSERT_TRUE(codes.load(PadEventCodes::findCatalogue(), error)) << error;
    PadIncidentSpec incident;
    incident.script = {{PadRhythm::PadsOff, 6.0}, {PadRhythm::Sinus, 12.0, 60}, {PadRhythm::VentricularFibrillation, 12.0}};
    auto build = [&](uint32_t seed) {
        std::vector<unsigned char> img;
        std::array<unsigned char, 6> rtc{};
        MemorySynthesizer(codes, 1, seed).build({incident}, "12345678", img, rtc);
        return img;
    };
    auto a = build(3), b = build(3), c = build(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // 1.5 s per signal sector: sectors 128-131 pads off, 132-139 sinus, 140-147 VF
    auto stats = [&](int first, int last, bool icg, double& mean, int& span) {
        long sum = 0;
        int lo = 255, hi = 0, n = 0;
        for (int s = first; s <= last; ++s)
            for (int k = 0; k < 256; ++k) {
                int v = a[size_t(s) * 512 + 2 * k + (icg ? 1 : 0)];
                sum += v, lo = std::min(lo, v), hi = std::max(hi, v), ++n;
            }
        mean = double(sum) / n;
        span = hi - lo;
    };
    double mean;
    int span;
    stats(128, 131, true, mean, span);
    EXPECT_EQ(mean, 255.0); // open circuit
    stats(133, 139, false, mean, span);
    EXPECT_NEAR(mean, 128.0, 8.0);
    EXPECT_GT(span, 40); // R waves of about 1.2 mV = 52 units
    stats(141, 147, false, mean, span);
    EXPECT_NEAR(mean, 128.0, 8.0);
    EXPECT_GT(span, 50);
}

// Fast download of both sizes and the older protocol deliver the memory byte for byte.
TEST(PadSimServer, DownloadsDeliverTheMemory)
{
    for (int mib : {1, 2}) {
        std::string path = tempSocket("dl");
        PadSimOptions o = quickOptions();
        o.memoryMiB = mib;
        o.incidents = {rescue({2024, 1, 2, 3, 4, 5})};
        PadSimServer server(path, o);
        ASSERT_TRUE(server.start()) << server.lastError();
        auto memory = server.device().memory();
        Host h(path);
        ASSERT_TRUE(h.ok());
        h.send(FAST);
        ASSERT_TRUE(h.ack());
        auto img = h.read(size_t(1024 * mib));
        h.sendAck();
        for (int i = 0; i < 264 * mib; ++i) {
            auto block = h.read(3968);
            ASSERT_EQ(block.size(), 3968u);
            img.insert(img.end(), block.begin(), block.end());
            h.sendAck();
        }
        EXPECT_TRUE(img == memory) << mib << " MiB";

        h.send(OLD); // no acknowledgement: 256 bytes, then 2,730 x 384
        img = h.read(256);
        h.sendAck();
        for (int i = 0; i < 2730; ++i) {
            auto block = h.read(384);
            img.insert(img.end(), block.begin(), block.end());
            h.sendAck();
        }
        EXPECT_TRUE(std::equal(img.begin(), img.end(), memory.begin()) && img.size() == (1u << 20));
    }
}

// Exchanges with a known answer, and the faults that spoil them.
TEST(PadSimServer, ClockEraseSpeechChipAndKeys)
{
    std::string path = tempSocket("ops");
    PadSimServer server(path, quickOptions());
    ASSERT_TRUE(server.start()) << server.lastError();
    Host h(path);
    ASSERT_TRUE(h.ok());

    // clock: 31 Dec 2099 23:58:07, a Thursday; the echo repeats what was set
    h.send(SET_TIME);
    ASSERT_TRUE(h.ack());
    std::vector<unsigned char> t{0x07, 0x58, 0x23, 0x05, 0x31, 0x12, 0x99};
    h.send(t);
    auto echo = h.read(64);
    ASSERT_EQ(echo.size(), 64u);
    EXPECT_TRUE(std::equal(t.begin(), t.end(), echo.begin()));
    h.send(GET_TIME);
    auto now = h.read(64);
    ASSERT_EQ(now.size(), 64u);
    EXPECT_EQ(now[6], 0x99);
    EXPECT_EQ(now[5], 0x12);
    EXPECT_EQ(now[3], 0x05); // Thursday, Sunday = 1
    PadFaults f;
    f.wrongClockEcho = true;
    server.device().setFaults(f);
    h.send(SET_TIME);
    ASSERT_TRUE(h.ack());
    h.send(t);
    echo = h.read(64);
    EXPECT_NE(echo[1], t[1]);
    server.device().setFaults(PadFaults{});

    // erase: acknowledged once done, memory wiped
    h.send(ERASE);
    EXPECT_TRUE(h.ack(3000));
    EXPECT_EQ(server.device().eraseCount(), 1);

    // speech chip: erase verdict, then an image checked with CRC-16/XMODEM ("123456789" -> 0x31C3)
    h.send(SPEECH_ERASE);
    EXPECT_EQ(h.read(1), std::vector<unsigned char>{0x00});
    h.send(SPEECH_WRITE);
    ASSERT_TRUE(h.ack());
    h.send({0, 0, 0, 9});
    h.send({'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xFF, 0xFF});
    EXPECT_EQ(h.read(6), (std::vector<unsigned char>{0, 0, 0, 9, 0x31, 0xC3}));
    EXPECT_EQ(server.device().speechImage().size(), 9u);
    f = PadFaults{};
    f.speechEraseFails = true;
    server.device().setFaults(f);
    h.send(SPEECH_ERASE);
    EXPECT_EQ(h.read(1), std::vector<unsigned char>{0x01});
    server.device().setFaults(PadFaults{});

    // key tests: a press gives the test number, none gives 0xFF after the PAD's time-out
    server.pressKey();
    h.send(SELF_TEST);
    ASSERT_TRUE(h.ack());
    h.send({7});
    EXPECT_EQ(h.read(1), std::vector<unsigned char>{7});
    h.send(SELF_TEST);
    ASSERT_TRUE(h.ack());
    h.send({8});
    EXPECT_EQ(h.read(1, 2000), std::vector<unsigned char>{0xFF});
}

// Serial digits, and the faults that silence or spoil replies.
TEST(PadSimServer, ReplyFaults)
{
    struct Case {
        const char* what;
        PadFaults faults;
        size_t expect; // bytes that arrive for ACK + 8 serial bytes
    };
    PadFaults none, shortR, silent, garbage;
    shortR.shortReplies = true;
    silent.silent = true;
    garbage.garbageReplies = true;
    const Case cases[] = {{"normal", none, 72}, {"short", shortR, 63 + 7}, {"silent", silent, 0}, {"garbage", garbage, 64}};
    std::string path = tempSocket("faults");
    PadSimServer server(path, quickOptions());
    ASSERT_TRUE(server.start());
    for (const Case& c : cases) {
        server.device().setFaults(c.faults);
        Host h(path);
        ASSERT_TRUE(server.waitAttached(true, 3000));
        Host* host = &h;
        std::unique_ptr<Host> again;
        if (!h.ok()) {
            again = std::make_unique<Host>(path);
            host = again.get();
        }
        host->send(SERIAL);
        auto r = host->read(72, 600);
        EXPECT_EQ(r.size(), c.expect) << c.what;
        if (std::string(c.what) == "normal") {
            EXPECT_EQ(std::vector<unsigned char>(r.begin() + 64, r.end()),
                      (std::vector<unsigned char>{3, 1, 4, 1, 5, 9, 2, 6}));
        }
        host->close();
        ASSERT_TRUE(server.waitAttached(false, 2000)); // a host closing counts as a port cycle
        ASSERT_TRUE(server.waitAttached(true, 3000));
    }
}

// What a person sets on the control socket for the diagnostic tests: the
// battery and post-charge readings, and the verdict of the next self-test.
TEST(PadSimServer, ReadingsAndVerdictsFromTheControlSocket)
{
    std::string path = tempSocket("readings");
    PadSimServer server(path, quickOptions());
    ASSERT_TRUE(server.start());
    Host h(path);
    ASSERT_TRUE(h.ok());
    auto reading = [&h](const std::vector<unsigned char>& command) {
        h.send(command);
        if (!h.ack())
            return -1;
        auto r = h.read(2);
        return r.size() == 2 ? (r[0] << 8) | r[1] : -1;
    };
    auto verdict = [&h](unsigned char test) {
        h.send(SELF_TEST);
        if (!h.ack())
            return -1;
        h.send({test});
        auto r = h.read(1);
        return r.size() == 1 ? int(r[0]) : -1;
    };
    Host ctl(server.controlPath());
    ASSERT_TRUE(ctl.ok());
    auto say = [&ctl](const std::string& line) {
        ctl.text(line + "\n");
        std::string answer;
        for (;;) {
            auto c = ctl.read(1, 1000);
            if (c.empty() || c[0] == '\n')
                return answer;
            answer += char(c[0]);
        }
    };

    EXPECT_EQ(reading(BATTERY), 700);
    EXPECT_EQ(say("battery 0"), "ok"); // no battery
    EXPECT_EQ(reading(BATTERY), 0);
    EXPECT_EQ(say("battery"), "ok");   // a fresh one
    EXPECT_EQ(reading(BATTERY), 720);
    EXPECT_EQ(say("post-charge 400"), "ok");
    EXPECT_EQ(reading(POST_CHARGE), 400);
    // One self-test answers the verdict set, the next its own again.
    EXPECT_EQ(say("verdict 0"), "ok");
    EXPECT_EQ(verdict(2), 0);
    EXPECT_EQ(verdict(2), 2);
    for (const char* wrong : {"battery 65536", "battery -1", "battery x", "verdict 256", "post-charge"})
        EXPECT_EQ(say(wrong), std::string("error unknown command: ") + wrong) << wrong;
    EXPECT_EQ(reading(BATTERY), 720);
}

// Unplug removes PATH and drops the host; replug brings it back; the control
// socket drives the same actions; a host close restarts the PAD a moment later.
TEST(PadSimServer, PlugLifeCycle)
{
    std::string path = tempSocket("plug");
    PadSimServer server(path, quickOptions());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(exists(path));
    Host h(path);
    ASSERT_TRUE(server.waitConnected(2000));
    Host second(path); // one host at a time
    EXPECT_TRUE(!second.ok() || second.read(1, 300).empty());

    server.unplug();
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(h.read(1, 500).empty()); // closed
    server.replug();
    EXPECT_TRUE(exists(path));

    Host ctl(server.controlPath());
    ASSERT_TRUE(ctl.ok());
    ctl.text("unplug\n");
    EXPECT_EQ(ctl.read(3), (std::vector<unsigned char>{'o', 'k', '\n'}));
    EXPECT_FALSE(exists(path));
    ctl.text("replug\nkey\nbogus\n");
    const std::string expected = "ok\nok\nerror unknown command: bogus\n";
    auto answers = ctl.read(expected.size(), 1000);
    EXPECT_EQ(std::string(answers.begin(), answers.end()), expected);
    EXPECT_TRUE(exists(path));

    int cycles = server.cycleCount();
    {
        Host host(path);
        ASSERT_TRUE(host.ok());
        host.send(PING);
        EXPECT_TRUE(host.ack());
    }
    EXPECT_TRUE(server.waitAttached(false, 2000));
    EXPECT_TRUE(server.waitAttached(true, 3000));
    EXPECT_EQ(server.cycleCount(), cycles + 1);

    // The emulator's log has each connection, command and plug change.
    const PadSimLog& log = server.log();
    EXPECT_TRUE(log.contains("host connected"));
    EXPECT_TRUE(log.contains("a second host was refused"));
    EXPECT_EQ(log.count("command PING_CMD"), 1u);
    EXPECT_TRUE(log.contains("host closed its connection"));
    EXPECT_TRUE(log.contains("power cycle"));
    EXPECT_EQ(log.count("unplugged"), 3u); // twice by hand, once by the power cycle
    EXPECT_EQ(log.count("replugged"), 3u);

    server.stop();
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(exists(server.controlPath()));
}

// The application's own extractor finds the demo PAD's incidents where the
// emulator says it put them.
TEST(PadSimMemory, ExtractorListsTheDemoIncidents)
{
    for (int mib : {1, 2}) {
        PadSimOptions o;
        o.demo = true;
        o.memoryMiB = mib;
        PadDevice device(o);
        std::string error;
        ASSERT_TRUE(device.build(error)) << error;
        auto layout = device.layout();
        ASSERT_EQ(layout.size(), 4u);

        VeyEventConfig catalogue(wxString::FromUTF8(PadEventCodes::findCatalogue().c_str()));
        ASSERT_TRUE(catalogue.didInitialise());
        PADController controller(nullptr, catalogue);
        auto image = device.memory();
        controller.setMemoryImage(image.data(), image.size());
        auto rtc = device.rtcMemory();
        ASSERT_EQ(controller.fillIncidentListFromImage(rtc.data(), mib == 2, nullptr), 0);
        const ArrayOfIncidentItems& list = controller.getList();
        ASSERT_EQ(list.size(), layout.size());
        for (size_t i = 0; i < layout.size(); ++i) {
            const PadIncidentLayout& L = layout[i];
            const IncidentItem& item = list[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(item.getEvtSector(), L.eventStartSector);
            EXPECT_EQ(item.getEcgSector(), L.signalStartSector);
            // the last incident's ends come from the write positions (event end one past)
            EXPECT_EQ(item.getEcgEndSector(), L.signalLastSector);
            EXPECT_EQ(item.getEvtEndSector(), L.eventLastSector + (i + 1 == layout.size() ? 1 : 0));
            EXPECT_EQ(item.getSerNo().utf8_string(), L.serial);
            EXPECT_EQ(item.getIsAutoStart(), L.autoStart);
            if (L.autoStart) {
                EXPECT_EQ(item.getAutoStartResult(), L.selfTestPassed);
            }
            const wxDateTime& t = item.getIncTime();
            ASSERT_TRUE(t.IsValid());
            EXPECT_EQ(t.GetYear(wxDateTime::UTC), L.startUtc.year);
            EXPECT_EQ(int(t.GetMonth(wxDateTime::UTC)) + 1, L.startUtc.month);
            EXPECT_EQ(t.GetDay(wxDateTime::UTC), L.startUtc.day);
            EXPECT_EQ(t.GetHour(wxDateTime::UTC), L.startUtc.hour);
            EXPECT_EQ(t.GetMinute(wxDateTime::UTC), L.startUtc.minute);
            EXPECT_EQ(t.GetSecond(wxDateTime::UTC), L.startUtc.second);
        }
    }
}
