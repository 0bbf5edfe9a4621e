/*
 * Builds a PAD memory image from incident specs. For each incident, build makes a fixed 17-record
 * start-up block, then an event log through EventLog: a self-test sequence for an automatic start,
 * or the step-by-step rescue from logRescue. It writes the records into consecutive 512-byte event
 * sectors, seals them with sector number and CRC, and generates the ECG/ICG through one shared
 * PadSignal into consecutive signal sectors. The next-sector cursors for both areas carry over
 * from incident to incident, and the final cursors go into the RTC bytes. Once an incident does
 * not fit, it and every later one are dropped.
 */
#include "MemorySynthesizer.h"

#include "PadSignal.h"
#include "PadWire.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// One event record: code, parameter and time stamp in samples since power-on, written big-endian
// by writeRecord.
struct Record {
    int code;
    int32_t param;
    int32_t samps;
};

// Builds one incident's raw event records in time order.
class EventLog {
public:
    // Holds a reference to the catalogue, which must outlive the log.
    explicit EventLog(const PadEventCodes& codes) : m_codes(codes) {}

    // Adds a record for the mnemonic at t seconds; left out when the catalogue lacks it.
    void add(const char* mnemonic, double t, int32_t param = 0) { addCode(m_codes.code(mnemonic), t, param); }
    // Negative codes mean the mnemonic is not in the catalogue, so the record is silently dropped.
    // Seconds are rounded to samples: 0.5 s gives 85.
    void addCode(int code, double t, int32_t param = 0)
    {
        if (code < 0)
            return;
        m_records.push_back({code, param, static_cast<int32_t>(std::lround(t * MemorySynthesizer::SAMPLES_PER_SECOND))});
    }
    std::vector<Record> sorted() const
    {
        std::vector<Record> r = m_records;
        // The sort is stable, so records added at the same time stamp keep their call order, for
        // example the rhythm before the shock verdict.
        std::stable_sort(r.begin(), r.end(), [](const Record& a, const Record& b) { return a.samps < b.samps; });
        return r;
    }
    size_t size() const { return m_records.size(); }

private:
    const PadEventCodes& m_codes;
    std::vector<Record> m_records;
};

// Converts the date with timegm and back with gmtime_r only to get tm_wday, returned as 1 for
// Sunday through 7 for Saturday.
int dayOfWeek(const PadDateTime& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = 12;
    std::time_t tt = timegm(&tm);
    std::tm out{};
    gmtime_r(&tt, &out);
    return out.tm_wday + 1; // Sunday 1
}

// Any rhythm not listed, PadsOff included, maps to 6.
int rhythmId(PadRhythm r)
{
    switch (r) {
    case PadRhythm::VentricularFibrillation: return 1;
    case PadRhythm::Asystole: return 3;
    case PadRhythm::Sinus: return 4;
    default: return 6;
    }
}

// Bytes 0-1 hold the code, 2-5 the parameter and 6-9 the time stamp, each most significant first;
// negative values are written as their two's-complement bits.
void writeRecord(unsigned char* p, const Record& r)
{
    p[0] = static_cast<unsigned char>(r.code >> 8);
    p[1] = static_cast<unsigned char>(r.code);
    uint32_t param = static_cast<uint32_t>(r.param), samps = static_cast<uint32_t>(r.samps);
    for (int i = 0; i < 4; ++i) {
        p[2 + i] = static_cast<unsigned char>(param >> (24 - 8 * i));
        p[6 + i] = static_cast<unsigned char>(samps >> (24 - 8 * i));
    }
}

// Must run after the sector's records are written, since the CRC covers bytes 0-509, including
// unwritten 0xFF record slots.
void sealEventSector(unsigned char* sector, int number)
{
    sector[0] = static_cast<unsigned char>(number >> 24);
    sector[1] = static_cast<unsigned char>(number >> 16);
    sector[2] = static_cast<unsigned char>(number >> 8);
    sector[3] = static_cast<unsigned char>(number);
    std::fill(sector + 4, sector + 10, 0);
    uint16_t crc = 0;
    for (int i = 0; i < 510; ++i)
        crc = PadWire::crc16Update(crc, sector[i]);
    sector[510] = static_cast<unsigned char>(crc >> 8);
    sector[511] = static_cast<unsigned char>(crc);
}

// The rescue's events after the start-up block, step by step.
double logRescue(EventLog& log, const std::vector<PadRhythmStep>& script)
{
    // previous starts as PadsOff, so the first step with pads on logs EV_PADS_ON, while a script
    // that starts with pads off logs the apply-pads prompt instead.
    log.add("EV_SYS_AED", 0.2);
    log.add("EV_SPK_PLAY", 0.5, 1); // call for help
    double t = 0;
    PadRhythm previous = PadRhythm::PadsOff;
    for (size_t i = 0; i < script.size(); ++i) {
        const PadRhythmStep& s = script[i];
        double end = t + s.seconds;
        if (s.rhythm == PadRhythm::PadsOff) {
            if (i == 0)
                log.add("EV_SPK_PLAY", t + 2.0, 3); // apply pads
            else if (previous != PadRhythm::PadsOff)
                log.add("EV_PADS_OFF", t);
        } else if (previous == PadRhythm::PadsOff) {
            log.add("EV_PADS_ON", t);
            log.add("EV_PATIENT_IMPEDANCE", t + 0.3, 85);
        }
        if (s.analyse && s.rhythm != PadRhythm::PadsOff) {
            bool shockable = s.rhythm == PadRhythm::VentricularFibrillation;
            // The verdict comes 8 s into the step, or at half the step if it is shorter: a 10 s
            // step gives its verdict at t + 5.
            double done = t + std::min(8.0, s.seconds * 0.5);
            log.add("EV_SPK_PLAY", t + 0.2, 8); // do not touch
            log.add("EV_ANALYSIS_START", t + 0.5);
            log.add("EV_SPK_PLAY", t + 0.6, 9); // analysing
            log.add("EV_ANALYSIS_RHYTHM", done, rhythmId(s.rhythm));
            if (s.rhythm == PadRhythm::Sinus)
                log.add("EV_HEART_RATE", done, s.heartRate);
            log.add(shockable ? "EV_ANALYSIS_SHOCKABLE" : "EV_ANALYSIS_NOT_SHOCKABLE", done);
            log.add(shockable ? "EV_SHOCK_ADVISED" : "EV_NO_SHOCK_ADVISED", done + 0.1);
            log.add("EV_SPK_PLAY", done + 0.2, shockable ? 10 : 11);
            if (!shockable) {
                log.add("EV_SYS_CHKPAT", done + 1.5);
                if (s.rhythm == PadRhythm::Sinus)
                    log.add("EV_SYS_MONITOR", done + 3.0);
            }
        }
        if (s.cpr) {
            log.add("EV_CPR_START", t);
            log.add("EV_SPK_PLAY", t + 0.2, 19); // start CPR
            log.add("EV_METRONOME_ON", t + 0.5);
            // A prompt every 30 s from 15 s in, stopping 5 s before the end; the first has
            // parameter 4 and the rest 1. A 60 s step gets prompts at 15 s (4) and 45 s (1).
            for (double p = t + 15.0; p < end - 5.0; p += 30.0)
                log.add("EV_CPR_PROMPT", p, p - t < 20 ? 4 : 1); // push faster, then compress
            log.add("EV_METRONOME_OFF", end - 0.3);
            log.add("EV_CPR_END", end - 0.2);
            log.add("EV_SPK_PLAY", end - 0.1, 21); // stop CPR
        }
        if (s.shockAtEnd && s.rhythm != PadRhythm::PadsOff) {
            // Charging starts 8 s before the shock, or at the step's start if the step is shorter.
            // In a full 8 s window the recorded charge time is 5900 ms.
            double charge = std::max(t, end - 8.0);
            log.add("EV_SET_ENERGY_LEVEL", charge, s.energyJoules);
            log.add("EV_SYS_CHARGING", charge + 0.1);
            log.add("EV_SPK_PLAY", charge + 0.2, 12); // charging
            log.add("EV_SYS_CHARGED", end - 2.0);
            log.add("EV_CHARGE_TIME", end - 2.0, static_cast<int32_t>(std::lround((end - 2.1 - charge) * 1000)));
            log.add("EV_SPK_PLAY", end - 1.9, 13); // stand clear
            log.add("EV_SPK_PLAY", end - 1.2, 14); // press the shock button
            log.add("EV_SHOCK_KEY_PRESSED", end - 0.02);
            log.add("EV_SYS_SHOCK", end);
            log.add("EV_SHOCK_ENERGY_DELIVERED", end + 0.01, s.energyJoules);
            log.add("EV_SHOCK_IMPEDANCE", end + 0.01, 85);
            log.add("EV_SPK_PLAY", end + 0.3, 15); // shock delivered
        }
        previous = s.rhythm;
        t = end;
    }
    log.add("EV_POWER_OFF", t);
    // Returns the total script time, which build does not use.
    return t;
}

} // namespace

// Any size other than 2 is treated as 1 MiB.
MemorySynthesizer::MemorySynthesizer(const PadEventCodes& codes, int memoryMiB, uint32_t seed)
    : m_codes(codes)
    , m_memoryMiB(memoryMiB == 2 ? 2 : 1)
    , m_seed(seed)
{
}

std::vector<PadIncidentLayout> MemorySynthesizer::build(const std::vector<PadIncidentSpec>& incidents,
                                                        const std::string& deviceSerial,
                                                        std::vector<unsigned char>& image,
                                                        std::array<unsigned char, 6>& rtc) const
{
    const size_t SECTOR = 512;
    // 0xFF marks unwritten bytes, so any sector the loop never touches reads as unwritten.
    image.assign(size_t(m_memoryMiB) * 1024 * 1024, 0xFF);
    rtc.fill(0);
    std::vector<PadIncidentLayout> layouts;
    int nextEvent = 0;
    int nextSignal = signalAreaStart();
    PadSignal signal(m_seed);

    for (size_t n = 0; n < incidents.size(); ++n) {
        const PadIncidentSpec& wanted = incidents[n];
        std::vector<PadRhythmStep> script = wanted.script;
        if (script.empty())
            script.push_back(PadRhythmStep{PadRhythm::PadsOff, wanted.autoStart ? 12.0 : 6.0});
        double seconds = 0;
        for (const auto& s : script)
            seconds += std::max(0.0, s.seconds);
        // At least one sample. A 6 s script gives 1024 samples, exactly 4 signal sectors, and 12 s
        // gives 8.
        size_t samples = std::max<size_t>(1, size_t(std::lround(seconds * SAMPLES_PER_SECOND)));
        int signalSectors = int((samples + SAMPLES_PER_SIGNAL_SECTOR - 1) / SAMPLES_PER_SIGNAL_SECTOR);
        std::string serial = wanted.serial.empty() ? deviceSerial : wanted.serial;
        // A short serial is padded with '0' and a long one is cut to 8 characters; non-digits
        // later become 0.
        serial.resize(8, '0');

        // The start-up block: fixed positions 0-16.
        const PadDateTime& st = wanted.startUtc;
        std::vector<Record> head;
        // A position the catalogue has no mnemonic for gets the code of an unwritten slot.
        auto fixed = [&](int code, int32_t param) { head.push_back({code < 0 ? 0xFFFF : code, param, 0}); };
        fixed(m_codes.startUpYear, st.year - 2000);
        fixed(m_codes.startUpMonth, st.month);
        fixed(m_codes.startUpDay, st.day);
        fixed(m_codes.startUpDayOfWeek, dayOfWeek(st));
        fixed(m_codes.startUpHour, st.hour);
        fixed(m_codes.startUpMinute, st.minute);
        fixed(m_codes.startUpSecond, st.second);
        fixed(m_codes.autoStart, wanted.autoStart ? 1 : 0);
        // Records the absolute first signal sector, so a reader can find this incident's signal.
        fixed(m_codes.startUpEcgSector, nextSignal);
        for (int d = 0; d < 8; ++d) {
            char c = serial[size_t(d)];
            fixed(m_codes.serial[d], (c >= '0' && c <= '9') ? c - '0' : 0);
        }

        EventLog log(m_codes);
        std::vector<Record> tail; // an automatic start's second sector
        if (wanted.autoStart) {
            log.add("EV_SELF_TEST_START", 0.1);
            log.add("EV_SPK_PLAY", 0.3, 50); // self-test in progress
            log.add("EV_BATTERY_VOLTAGE", 1.0, 12400);
            log.add("EV_BATTERY_LEVEL", 1.1, 87);
            log.add("EV_TEMPERATURE", 1.2, 21);
            EventLog second(m_codes);
            double end = seconds;
            // The self-test verdict uses the catalogue's direct code rather than a mnemonic and is
            // stamped 2 s before the end of the script.
            second.addCode(m_codes.basicSelfTestPassed, end - 2.0, wanted.selfTestPassed ? 1 : 0);
            if (wanted.selfTestPassed) {
                second.add("EV_SPK_PLAY", end - 1.8, 54);
            } else {
                second.add("EV_SELF_TEST_FAILED", end - 2.0, 2); // high-voltage charger
                second.add("EV_SPK_PLAY", end - 1.8, 51);
                second.add("EV_SERVICE_REQUIRED", end - 1.5);
            }
            // Packs hour, minute and second into the top three bytes: 14:05:30 gives 0x0E051E00.
            second.add("EV_NEXT_SELF_TEST", end - 0.5, (st.hour << 24) | (st.minute << 16) | (st.second << 8));
            second.add("EV_POWER_OFF", end);
            tail = second.sorted();
        } else {
            log.add("EV_SW_VERSION_MAJOR", 0.0, 2);
            log.add("EV_SW_VERSION_MINOR", 0.0, 3);
            log.add("EV_SW_VERSION_RELEASE", 0.0, 1);
            log.add("EV_BATTERY_LEVEL", 0.1, 85);
            logRescue(log, script);
        }
        std::vector<Record> first = head;
        for (const Record& r : log.sorted())
            first.push_back(r);
        // An automatic start's first sector holds at most 50 records; the rest of its self-test
        // log is dropped.
        if (wanted.autoStart && first.size() > size_t(RECORDS_PER_SECTOR))
            first.resize(RECORDS_PER_SECTOR);
        std::vector<Record> all = first;
        if (wanted.autoStart) {
            // Padding with code -1 makes the tail start at record 50, the second sector. The write
            // loop skips these slots, so they stay 0xFF, and eventCount leaves them out.
            all.resize(RECORDS_PER_SECTOR, Record{-1, -1, -1}); // the rest of the first sector stays unwritten
            all.insert(all.end(), tail.begin(), tail.end());
        }
        // Rounded up to whole sectors: 17 start-up records plus 60 logged ones make 77 records, or
        // 2 sectors.
        int eventSectors = int((all.size() + RECORDS_PER_SECTOR - 1) / RECORDS_PER_SECTOR);
        // break rather than skip: later incidents are dropped even if they would be small enough
        // to fit.
        if (nextEvent + eventSectors - 1 > lastEventSector() || nextSignal + signalSectors - 1 > lastSignalSector())
            break; // memory full: the rest is left out

        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].code < 0)
                continue;
            size_t sector = size_t(nextEvent) + i / RECORDS_PER_SECTOR;
            // Record i goes to sector nextEvent + i / 50 at byte 10 + (i % 50) * 10; i = 53 lands
            // in the second sector at byte 40.
            writeRecord(&image[sector * SECTOR + 10 + (i % RECORDS_PER_SECTOR) * 10], all[i]);
        }
        for (int s = 0; s < eventSectors; ++s)
            sealEventSector(&image[size_t(nextEvent + s) * SECTOR], nextEvent + s);

        std::vector<unsigned char> ecg, icg;
        size_t total = size_t(signalSectors) * SAMPLES_PER_SIGNAL_SECTOR;
        double t = 0;
        for (size_t k = 0; k < script.size(); ++k) {
            const PadRhythmStep& s = script[k];
            // The last step asks for whatever remains of the whole-sector total, so rounding in
            // earlier steps is absorbed and the final sector is filled.
            size_t want = k + 1 == script.size() ? total - ecg.size()
                                                 : size_t(std::lround((t + s.seconds) * SAMPLES_PER_SECOND)) - ecg.size();
            // The shock time passed is the step's length, marking a shock at its end; -1 when
            // there is none.
            signal.generate(s, want, s.shockAtEnd && s.rhythm != PadRhythm::PadsOff ? s.seconds : -1.0, ecg, icg);
            t += s.seconds;
        }
        for (size_t k = 0; k < total; ++k) {
            // Sample k goes to sector nextSignal + k / 256 at byte (k % 256) * 2, with ECG at that
            // byte and ICG after it; k = 300 lands in the second sector at byte 88.
            size_t at = size_t(nextSignal) * SECTOR + (k / SAMPLES_PER_SIGNAL_SECTOR) * SECTOR
                        + (k % SAMPLES_PER_SIGNAL_SECTOR) * 2;
            image[at] = ecg[k];
            image[at + 1] = icg[k];
        }

        PadIncidentLayout L;
        L.eventStartSector = nextEvent;
        L.eventLastSector = nextEvent + eventSectors - 1;
        L.signalStartSector = nextSignal;
        L.signalLastSector = nextSignal + signalSectors - 1;
        L.eventCount = int(std::count_if(all.begin(), all.end(), [](const Record& r) { return r.code >= 0; }));
        // Measured from whole sectors, so it can exceed the script: 1024 samples give about 6.0002
        // s.
        L.seconds = double(total) / SAMPLES_PER_SECOND;
        L.serial = serial;
        L.startUtc = st;
        L.autoStart = wanted.autoStart;
        L.selfTestPassed = wanted.selfTestPassed;
        layouts.push_back(L);
        nextEvent += eventSectors;
        nextSignal += signalSectors;
    }
    if (!layouts.empty()) {
        // The signal position is relative to the signal area, while the event position is
        // absolute; each is stored big-endian in bytes 2-3 and 4-5, and bytes 0-1 stay zero. On a
        // 1 MiB image, one incident filling sectors 128-131 gives a signal position of 3.
        int sig = layouts.back().signalLastSector - signalAreaStart();
        int ev = layouts.back().eventLastSector;
        rtc[2] = static_cast<unsigned char>(sig >> 8);
        rtc[3] = static_cast<unsigned char>(sig);
        rtc[4] = static_cast<unsigned char>(ev >> 8);
        rtc[5] = static_cast<unsigned char>(ev);
    }
    return layouts;
}
