/*
 * Parses a WFDB header text into a MitRecord, then decodes one format 212 signal file into a
 * sample vector per signal. ReadMitHeader must run first, because ReadMitFormat212 relies on each
 * signal's file, format, initial value and checksum, and on samplesPerSignal. Problems are
 * reported through ok set to false and an error string. Each signal keeps the samples of its own
 * frame slot after the interleaved file is unpacked.
 */
#include "MitRecord.h"

#include <cstdint>
#include <sstream>

namespace {

// Gives the next line that holds something other than blanks and is not a '#' comment, with any
// trailing '\r' removed so that CRLF headers read the same; returns false at the end of the text.
bool nextLine(std::istringstream& in, std::string& line)
{
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            return true;
    }
    return false;
}

} // namespace

MitRecord ReadMitHeader(const std::string& headerText)
{
    MitRecord record;
    std::istringstream in(headerText);
    std::string line;
    if (!nextLine(in, line)) {
        record.error = "no record line";
        return record;
    }
    std::istringstream head(line);
    int count = 0;
    std::string frequency;
    // The record name and signal count are required, and the count must lie in 0..64.
    if (!(head >> record.name >> count) || count < 0 || count > 64) {
        record.error = "bad record line";
        return record;
    }
    if (head >> frequency)
        record.frequency = std::stod(frequency); // "360/..." counter frequencies end at the slash
    // If nsamp is missing or unreadable this stays 0, and ReadMitFormat212 then takes as many
    // frames as the file holds.
    head >> record.samplesPerSignal;
    for (int k = 0; k < count; ++k) {
        if (!nextLine(in, line)) {
            record.error = "missing signal line";
            return record;
        }
        std::istringstream fields(line);
        MitSignal s;
        std::string format;
        std::string gain;
        if (!(fields >> s.file >> format)) {
            record.error = "bad signal line";
            return record;
        }
        // stoi stops at the first non-digit, so "212x2" or "212+512" give 212.
        s.format = std::stoi(format);
        bool hasBaseline = false;
        if (fields >> gain) {
            // stod reads the leading number and the baseline follows a '(': for example
            // "200(1024)/mV" gives gain 200 and baseline 1024.
            s.gain = std::stod(gain);
            const size_t open = gain.find('(');
            if (open != std::string::npos) {
                s.baseline = std::stoi(gain.substr(open + 1));
                hasBaseline = true;
            }
            // A gain written as 0 is replaced by 200.
            if (s.gain == 0)
                s.gain = 200;
        }
        int resolution = 0;
        // The checksum counts only when resolution, zero, initial and checksum were all read; an
        // earlier failure leaves the later fields at their defaults.
        if (fields >> resolution && fields >> s.zero && fields >> s.initial && fields >> s.checksum)
            s.hasChecksum = true;
        int block = 0;
        fields >> block;
        // Whatever follows the block field is the description, with its leading spaces trimmed.
        std::getline(fields, s.description);
        const size_t first = s.description.find_first_not_of(' ');
        s.description = first == std::string::npos ? "" : s.description.substr(first);
        // Without "(baseline)" in the gain field, the baseline is the zero value.
        if (!hasBaseline)
            s.baseline = s.zero;
        record.signals.push_back(s);
    }
    record.ok = true;
    return record;
}

bool ReadMitFormat212(MitRecord& record, const std::string& bytes)
{
    const size_t count = record.signals.size();
    for (const MitSignal& s : record.signals)
        if (s.format != 212 || s.file != record.signals.front().file) {
            record.ok = false;
            record.error = "only format 212 signals of one file are read";
            return false;
        }
    // Samples in file order; every pair of them takes three bytes.
    std::vector<int> all;
    all.reserve(bytes.size() / 3 * 2);
    // One or two trailing bytes that cannot form a pair are ignored.
    for (size_t at = 0; at + 3 <= bytes.size(); at += 3) {
        const unsigned b0 = static_cast<unsigned char>(bytes[at]);
        const unsigned b1 = static_cast<unsigned char>(bytes[at + 1]);
        const unsigned b2 = static_cast<unsigned char>(bytes[at + 2]);
        // For the bytes 0x34 0x12 0x56, first is 0x234 = 564 and second is 0x156 = 342. Values of
        // 2048 or more wrap to negative, so 0xFFF becomes -1.
        int first = static_cast<int>(b0 | (b1 & 0x0F) << 8);
        int second = static_cast<int>(b2 | (b1 & 0xF0) << 4);
        all.push_back(first >= 2048 ? first - 4096 : first);
        all.push_back(second >= 2048 ? second - 4096 : second);
    }
    // Integer division drops an incomplete last frame. For example, 9000 bytes give 6000 samples,
    // which with 2 signals is 3000 frames.
    long frames = static_cast<long>(all.size() / count);
    // Frames beyond the header's length are dropped, while fewer frames than it names is an error.
    if (record.samplesPerSignal > 0 && frames > record.samplesPerSignal)
        frames = record.samplesPerSignal;
    if (record.samplesPerSignal > 0 && frames < record.samplesPerSignal) {
        record.ok = false;
        record.error = "signal file shorter than the header says";
        return false;
    }
    for (size_t k = 0; k < count; ++k) {
        MitSignal& s = record.signals[k];
        s.samples.resize(static_cast<size_t>(frames));
        int sum = 0;
        for (long f = 0; f < frames; ++f) {
            // Signals are interleaved, so signal k of frame f sits at f * count + k.
            s.samples[static_cast<size_t>(f)] = all[static_cast<size_t>(f) * count + k];
            sum += s.samples[static_cast<size_t>(f)];
        }
        // The sum is folded to 16 bits and read as signed: a sum of 40000 becomes 40000 - 65536 =
        // -25536.
        const int folded = static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(sum & 0xFFFF)));
        if (s.hasChecksum && folded != s.checksum) {
            record.ok = false;
            record.error = "checksum of signal " + std::to_string(k) + " differs";
            return false;
        }
        // The first sample must equal the header's initial value, which is 0 when the header gives
        // none.
        if (!s.samples.empty() && s.samples.front() != s.initial) {
            record.ok = false;
            record.error = "first sample of signal " + std::to_string(k) + " differs from the initial value";
            return false;
        }
    }
    return true;
}
