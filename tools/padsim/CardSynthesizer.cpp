/*
 * Builds the three files of an emulated memory card (config.dat, events.dat and data.dat) from
 * incident specs. build runs MemorySynthesizer once per incident and cuts the event sectors out of
 * its image. It then edits records for the start-up signal sector, the self-test and prompts, and
 * the end of speech. The event and signal sectors are appended to m_events and m_signal after
 * optional gap sectors, and each placement is kept in m_layout. Those layouts give the incident
 * table (FAT) and config.dat's end pointers, which CardFaults options can alter. write must follow
 * a successful build; it stores the buffers and leaves the padding as file holes.
 */
#include "CardSynthesizer.h"

#include "MemorySynthesizer.h"
#include "PadDemo.h"
#include "PadEventCodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// An event sector holds up to 50 records of 10 bytes from byte 10 onward. Bytes 0 to 9 are left as
// the image had them.
const size_t SECTOR = 512;
const int RECORDS = 50;
// These biases are added to sector numbers whenever those are stored in the FAT or config.dat.
const uint32_t EVENT_BIAS = 1988;
const uint32_t SIGNAL_BIAS = 13664;
// 50 entries of 10 bytes after an 8-byte header use 508 of a block's 512 bytes.
const int FAT_ENTRIES = 50;

using Sector = std::vector<unsigned char>;
using Raw = std::array<unsigned char, 10>;

// Record layout: a 2-byte code, a 4-byte parameter and a 4-byte sample count, all big-endian.
int codeOf(const Raw& r)
{
    return (r[0] << 8) | r[1];
}
int32_t paramOf(const Raw& r)
{
    return static_cast<int32_t>((uint32_t(r[2]) << 24) | (uint32_t(r[3]) << 16) | (uint32_t(r[4]) << 8) | r[5]);
}
void put32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
Raw makeRecord(int code, int32_t param, int32_t samps)
{
    Raw r{};
    r[0] = static_cast<unsigned char>(code >> 8);
    r[1] = static_cast<unsigned char>(code);
    put32(&r[2], static_cast<uint32_t>(param));
    put32(&r[6], static_cast<uint32_t>(samps));
    return r;
}

// The written records of a sector (slots that are not all 0xFF), in order.
std::vector<Raw> records(const Sector& s)
{
    std::vector<Raw> out;
    for (int i = 0; i < RECORDS; ++i) {
        Raw r;
        std::copy_n(s.begin() + 10 + 10 * i, 10, r.begin());
        if (std::any_of(r.begin(), r.end(), [](unsigned char b) { return b != 0xFF; }))
            out.push_back(r);
    }
    return out;
}
void setRecords(Sector& s, const std::vector<Raw>& list)
{
    // Every slot is reset to 0xFF first, so a shorter list leaves the rest empty. Entries beyond
    // 50 are not written.
    std::fill(s.begin() + 10, s.begin() + 10 + RECORDS * 10, 0xFF);
    for (size_t i = 0; i < list.size() && i < size_t(RECORDS); ++i)
        std::copy(list[i].begin(), list[i].end(), s.begin() + 10 + 10 * long(i));
}

bool writeFile(const std::string& path, const unsigned char* data, size_t length, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    const bool ok = (length == 0 || std::fwrite(data, 1, length, f) == length);
    // Fails on a short write or a failed close. The comma expression sets error and yields false.
    return (std::fclose(f) == 0 && ok) || (error = "cannot write " + path, false);
}

long long cut(long long wanted, size_t length)
{
    // A negative wanted length means the whole buffer. Otherwise it is capped: 100 of 1536 bytes
    // writes 100, and 5000 writes 1536.
    return wanted < 0 ? static_cast<long long>(length) : std::min<long long>(wanted, static_cast<long long>(length));
}

} // namespace

std::vector<CardIncidentSpec> CardSynthesizer::demoIncidents()
{
    std::vector<CardIncidentSpec> list;
    for (const PadIncidentSpec& pad : PadDemo::incidents()) {
        CardIncidentSpec c;
        c.incident = pad;
        list.push_back(c);
    }
    // An automatic start without a self-test record, judged by its "service" prompt.
    CardIncidentSpec service;
    service.incident.startUtc = PadDateTime{2024, 5, 5, 3, 0, 0};
    service.incident.autoStart = true;
    // -1 makes build drop the self-test record, -2 keeps it unchanged, and any other value
    // replaces its parameter.
    service.selfTestParam = -1;
    service.prompts = {18};
    list.push_back(service);
    return list;
}

bool CardSynthesizer::build(std::string& error)
{
    // The configured catalogue wins; otherwise findCatalogue is used. An empty path, or a load
    // failure without its own message, gets the generic error.
    const std::string path = m_options.cataloguePath.empty() ? PadEventCodes::findCatalogue() : m_options.cataloguePath;
    PadEventCodes codes;
    if (path.empty() || !codes.load(path, error)) {
        if (error.empty())
            error = "no event catalogue found (--catalogue FILE)";
        return false;
    }
    // A negative code disables the matching edit below: the prompt insertion or the end-of-speech
    // record.
    const int spkPlay = codes.code("EV_SPK_PLAY");
    const int endSpeech = codes.code("EV_END_SPEECH_SECTOR");
    std::vector<CardIncidentSpec> wanted = m_options.incidents;
    if (wanted.empty() && m_options.demo)
        wanted = demoIncidents();

    m_layout.clear();
    m_events.clear();
    m_signal.clear();
    std::string serial = m_options.serial;
    // Padded with '0' or cut to exactly 8 characters, the width copied into config.dat at byte
    // 1035.
    serial.resize(8, '0');
    for (size_t n = 0; n < wanted.size(); ++n) {
        const CardIncidentSpec& plan = wanted[n];
        // A fresh synthesizer seeded with seed + n makes each incident differ, while rebuilding
        // with the same options gives the same card.
        MemorySynthesizer synth(codes, 2, m_options.seed + uint32_t(n));
        std::vector<unsigned char> image;
        std::array<unsigned char, 6> rtc{};
        const std::vector<PadIncidentLayout> made = synth.build({plan.incident}, serial, image, rtc);
        if (made.empty()) {
            error = "incident " + std::to_string(n + 1) + " is too long for the card maker";
            return false;
        }
        const PadIncidentLayout& pad = made.front();
        std::vector<Sector> sectors;
        for (int s = pad.eventStartSector; s <= pad.eventLastSector; ++s)
            sectors.emplace_back(image.begin() + long(s * SECTOR), image.begin() + long((s + 1) * SECTOR));

        CardIncidentLayout L;
        L.pad = pad;
        // The incident is placed after everything already appended plus the gap. With 3 sectors in
        // m_events and eventGap 2, it starts at sector 5. A negative gap counts as 0.
        L.eventStartSector = int(m_events.size() / SECTOR) + std::max(plan.eventGap, 0);
        L.signalStartSector = int(m_signal.size() / SECTOR) + std::max(plan.signalGap, 0);
        // Without an explicit word, automatic starts get 256 + n%256 and others get 4608 + n. For
        // example, the third incident started manually gets 4610.
        L.speechWord = plan.speechWord >= 0 ? plan.speechWord
                                            : (plan.incident.autoStart ? 256 + int(n % 256) : 4608 + int(n));

        // The start-up block names the data.dat sector.
        std::vector<Raw> first = records(sectors[0]);
        // Start-up records now point at the card's data.dat sector instead of the image's, with a
        // zero sample count.
        for (Raw& r : first)
            if (codeOf(r) == codes.startUpEcgSector)
                r = makeRecord(codeOf(r), L.signalStartSector, 0);
        setRecords(sectors[0], first);

        // An automatic start's verdict: the self-test record and the prompts.
        if (plan.incident.autoStart && sectors.size() > 1) {
            std::vector<Raw> second = records(sectors[1]);
            // t is the sample count of the second sector's first record, or 0 when it has none. It
            // is reused for every record inserted there.
            const int32_t t = second.empty() ? 0 : static_cast<int32_t>((uint32_t(second[0][6]) << 24) |
                                                                         (uint32_t(second[0][7]) << 16) |
                                                                         (uint32_t(second[0][8]) << 8) | second[0][9]);
            std::vector<Raw> edited;
            for (const Raw& r : second) {
                if (codeOf(r) == codes.basicSelfTestPassed && plan.selfTestParam != -2) {
                    if (plan.selfTestParam != -1)
                        edited.push_back(makeRecord(codeOf(r), plan.selfTestParam, t));
                    continue;
                }
                // When prompts are given, the existing speaker records with parameter 54 or 51 are
                // dropped so that the new prompts replace them.
                if (codeOf(r) == spkPlay && !plan.prompts.empty() && (paramOf(r) == 54 || paramOf(r) == 51))
                    continue;
                edited.push_back(r);
            }
            if (spkPlay >= 0)
                for (size_t k = 0; k < plan.prompts.size(); ++k)
                    edited.insert(edited.begin() + long(k), makeRecord(spkPlay, plan.prompts[k], t));
            setRecords(sectors[1], edited);
        }

        // The end of the voice recording closes the incident.
        if (endSpeech >= 0) {
            const double at = plan.speechEndSeconds >= 0 ? plan.speechEndSeconds : pad.seconds;
            // The sample count is seconds times 170.66, rounded; 10 s gives 1707.
            const Raw rec = makeRecord(endSpeech, L.speechWord, static_cast<int32_t>(std::lround(at * 170.66)));
            std::vector<Raw> last = records(sectors.back());
            // A full last sector is copied, keeping its bytes 0 to 9, and emptied, so the end
            // record opens a new sector.
            if (last.size() >= size_t(RECORDS)) {
                sectors.push_back(sectors.back());
                last.clear();
            }
            last.push_back(rec);
            setRecords(sectors.back(), last);
        }

        // m_events is always a whole number of sectors, so this appends only the gap, as 0xFF
        // sectors.
        m_events.resize(size_t(L.eventStartSector) * SECTOR, 0xFF);
        for (const Sector& s : sectors)
            m_events.insert(m_events.end(), s.begin(), s.end());
        L.eventLastSector = int(m_events.size() / SECTOR) - 1;

        // Signal gap sectors are filled with 0x80.
        m_signal.resize(size_t(L.signalStartSector) * SECTOR, 0x80);
        m_signal.insert(m_signal.end(), image.begin() + long(size_t(pad.signalStartSector) * SECTOR),
                        image.begin() + long(size_t(pad.signalLastSector + 1) * SECTOR));
        L.signalLastSector = int(m_signal.size() / SECTOR) - 1;
        m_layout.push_back(L);
    }

    // The incident table.
    std::vector<CardFatEntry> entries = m_options.fat;
    // A table given in the options replaces the one derived from the layouts.
    if (entries.empty())
        for (const CardIncidentLayout& L : m_layout)
            entries.push_back({uint32_t(L.eventStartSector) + EVENT_BIAS, uint32_t(L.signalStartSector) + SIGNAL_BIAS,
                               uint16_t(L.speechWord)});
    const CardFaults& f = m_options.faults;
    // With fatOverlap k, entry k's event field becomes entry k-1's plus one.
    if (f.fatOverlap >= 1 && size_t(f.fatOverlap) < entries.size())
        entries[size_t(f.fatOverlap)].eventField = entries[size_t(f.fatOverlap) - 1].eventField + 1;
    if (f.duplicateEntry && !entries.empty())
        entries.insert(entries.begin() + 1, entries.front());
    if (f.entryBeyondFiles)
        entries.push_back({uint32_t(m_events.size() / SECTOR) + 1000 + EVENT_BIAS,
                           uint32_t(m_signal.size() / SECTOR) + 100000 + SIGNAL_BIAS, 5});
    // Integer division plus one: 49 entries give 1 block, 50 give 2 with the second empty, and 0
    // give one empty block.
    const size_t blocks = entries.size() / FAT_ENTRIES + 1;
    m_fat.assign(blocks * SECTOR, 0);
    for (size_t b = 0; b < blocks; ++b) {
        // With 2 blocks, entries 0 to 49 fill the second sector of m_fat and entries 50 onward the
        // first.
        unsigned char* block = &m_fat[(blocks - 1 - b) * SECTOR]; // block b counted from the end
        std::copy_n("FAT", 3, block);
        for (size_t j = 0; j < size_t(FAT_ENTRIES) && b * FAT_ENTRIES + j < entries.size(); ++j) {
            const CardFatEntry& e = entries[b * FAT_ENTRIES + j];
            unsigned char* p = block + 8 + 10 * j;
            put32(p, e.eventField);
            put32(p + 4, e.signalField);
            p[8] = static_cast<unsigned char>(e.speechWord >> 8);
            p[9] = static_cast<unsigned char>(e.speechWord);
        }
    }
    if (f.noFatSignature)
        std::copy_n("XYZ", 3, &m_fat[(blocks - 1) * SECTOR]);
    const long long natural = static_cast<long long>(m_signal.size() + m_fat.size());
    // Padding brings data.dat up to dataSize, rounded down to whole sectors. With dataSize 10000
    // and 3072 bytes built, 6928 becomes 6656.
    m_padding = std::max(0LL, m_options.dataSize - natural);
    m_padding -= m_padding % static_cast<long long>(SECTOR);

    // config.dat.
    m_config.assign(1536, 0);
    auto put16 = [&](size_t at, int v) {
        m_config[at] = static_cast<unsigned char>(v >> 8);
        m_config[at + 1] = static_cast<unsigned char>(v);
    };
    put16(24, m_options.swMajor);
    put16(26, m_options.swMinor);
    put16(28, m_options.swRelease);
    if (!m_layout.empty()) {
        // The end pointers come from the last incident's inclusive last sectors, plus the biases.
        // signalEnd and eventEnd override them below.
        put32(&m_config[100], uint32_t(m_layout.back().signalLastSector) + SIGNAL_BIAS);
        put32(&m_config[104], uint32_t(m_layout.back().eventLastSector) + EVENT_BIAS);
    }
    if (f.signalEnd >= 0)
        put32(&m_config[100], uint32_t(f.signalEnd + SIGNAL_BIAS));
    if (f.eventEnd >= 0)
        put32(&m_config[104], uint32_t(f.eventEnd + EVENT_BIAS));
    // The language is stored as two decimal digits, one per byte: 7 gives 0 and 7.
    m_config[512] = static_cast<unsigned char>(m_options.language / 10 % 10);
    m_config[513] = static_cast<unsigned char>(m_options.language % 10);
    m_config[514] = static_cast<unsigned char>(m_options.volume);
    m_config[521] = static_cast<unsigned char>(m_options.metronome);
    m_config[522] = static_cast<unsigned char>(m_options.cprDuration);
    m_config[528] = static_cast<unsigned char>(m_options.cprRate);
    std::copy(serial.begin(), serial.end(), m_config.begin() + 1035);
    // The made date as eight single digits, day then month then four-digit year.
    const int date[8] = {m_options.madeDay / 10 % 10,    m_options.madeDay % 10,        m_options.madeMonth / 10 % 10,
                         m_options.madeMonth % 10,       m_options.madeYear / 1000 % 10, m_options.madeYear / 100 % 10,
                         m_options.madeYear / 10 % 10,   m_options.madeYear % 10};
    for (int i = 0; i < 8; ++i)
        m_config[size_t(1057 + i)] = static_cast<unsigned char>(date[i]);
    // At most 11 characters; a shorter serial leaves the remaining bytes zero.
    std::string pdu = m_options.pduSerial.substr(0, 11);
    std::copy(pdu.begin(), pdu.end(), m_config.begin() + 1070);
    return true;
}

bool CardSynthesizer::write(const std::string& folder, std::string& error) const
{
    std::error_code ec;
    // Errors here are not reported, but a missing folder makes the first file creation below fail
    // with a message.
    std::filesystem::create_directories(folder, ec);
    const CardFaults& f = m_options.faults;
    const std::string events = folder + "/events.dat";
    // configLength and eventsLength cut these files short when they are not negative.
    if (!writeFile(folder + "/config.dat", m_config.data(), size_t(cut(f.configLength, m_config.size())), error) ||
        !writeFile(events, m_events.data(), size_t(cut(f.eventsLength, m_events.size())), error))
        return false;
    // The rest of a large events.dat is a hole.
    if (f.eventsLength < 0 && m_options.eventsSize > static_cast<long long>(m_events.size()) &&
        ::truncate(events.c_str(), static_cast<off_t>(m_options.eventsSize)) != 0) {
        // truncate past the end extends events.dat to eventsSize, and only when it was not cut
        // short.
        error = "cannot write " + events;
        return false;
    }
    const std::string data = folder + "/data.dat";
    FILE* out = std::fopen(data.c_str(), "wb");
    if (!out) {
        error = "cannot create " + data;
        return false;
    }
    // The signal sectors come first, then a seek past the padding, then the table. Skipping the
    // padding leaves it unwritten as a hole.
    bool ok = m_signal.empty() || std::fwrite(m_signal.data(), 1, m_signal.size(), out) == m_signal.size();
    // The padding is a hole: a large card costs no disk space.
    ok = ok && ::fseeko(out, static_cast<off_t>(m_signal.size() + size_t(m_padding)), SEEK_SET) == 0;
    ok = ok && std::fwrite(m_fat.data(), 1, m_fat.size(), out) == m_fat.size();
    // The file is closed even after a failed write, and a failed close also fails the write.
    ok = (std::fclose(out) == 0) && ok;
    const long long full = static_cast<long long>(m_signal.size() + m_fat.size()) + m_padding;
    // A dataLength below the full size cuts data.dat. A negative or larger value leaves the file
    // as written.
    if (ok && f.dataLength >= 0 && f.dataLength < full)
        ok = ::truncate(data.c_str(), static_cast<off_t>(f.dataLength)) == 0;
    if (!ok)
        error = "cannot write " + data;
    return ok;
}
