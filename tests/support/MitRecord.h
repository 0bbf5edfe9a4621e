#pragma once
// A reader of WFDB records whose signals are in format 212, written from the
// format's published definitions (PhysioNet, header(5) and signal(5)), for
// tests that use records of the PhysioNet databases.
//
// Header: the record line "name nsig [freq [nsamp]]", then one line per
// signal "file format[xspf][:skew][+offset] [gain[(baseline)][/units]
// [resolution [zero [initial [checksum [block [description]]]]]]]"; "#"
// lines are comments. Format 212 packs two 12-bit two's complement samples
// into three bytes: the first byte is the low 8 bits of sample 0, the low
// nibble of the second its high 4 bits and the high nibble sample 1's high 4
// bits, the third byte sample 1's low 8 bits. The signals of a file are
// interleaved frame by frame. The checksum is the 16-bit sum of a signal's
// samples.

#include <string>
#include <vector>

struct MitSignal {
    std::string file;
    int format = 0;
    double gain = 200;     // adu per physical unit
    int baseline = 0;
    int zero = 0;
    int initial = 0;
    int checksum = 0;
    bool hasChecksum = false;
    std::string description;
    std::vector<int> samples;
};

struct MitRecord {
    bool ok = false;
    std::string error;
    std::string name;
    double frequency = 250;
    long samplesPerSignal = 0;
    std::vector<MitSignal> signals;
};

// headerText: R.hea's text; readFile(file name) gives a signal file's bytes.
template <typename ReadFile> MitRecord ReadMitRecord(const std::string& headerText, ReadFile readFile);

// The two steps, for callers that have the signal file already.
MitRecord ReadMitHeader(const std::string& headerText);
bool ReadMitFormat212(MitRecord& record, const std::string& signalFileBytes);

template <typename ReadFile> MitRecord ReadMitRecord(const std::string& headerText, ReadFile readFile)
{
    MitRecord record = ReadMitHeader(headerText);
    if (record.ok && !record.signals.empty())
        ReadMitFormat212(record, readFile(record.signals.front().file));
    return record;
}
