#pragma once
// The text of a WFDB header file: written for a record we save, read (with
// bounds on everything) for a record we open. The layout is described at the
// top of WFDBHeader.cpp.

#include <ctime>
#include <string>
#include <vector>
#include <wx/string.h>

// One signal of a record, with the fields of the WFDB library's signal
// information in the library's order.
struct WFDBSignalInfo {
    wxString fname;   // signal file name
    wxString desc;    // description
    wxString units;   // physical units
    double gain = 0;  // ADC units per physical unit
    int initval = 0;  // first sample
    int group = 0;    // signals of one group share a file, interleaved
    int fmt = 0;      // storage format
    int spf = 1;      // samples per frame
    int bsize = 0;    // block size
    int adcres = 0;   // ADC resolution in bits
    int adczero = 0;  // ADC zero
    int baseline = 0; // sample value of physical zero
    long nsamp = 0;   // samples per signal
    int cksum = 0;    // sum of the samples, 16 bits
};

class WFDBHeader {
public:
    static constexpr int MAX_SIGNALS = 32;
    // Longest header line read (the library reads lines into 256 bytes).
    static constexpr size_t MAX_LINE = 255;
    // Bytes of a header file that are read at most.
    static constexpr size_t MAX_SIZE = 64 * 1024;
    // Most samples per signal a record may claim (over 200 hours at 170.66 Hz).
    static constexpr long long MAX_SAMPLES = 1LL << 27;
    // Result of parse() for a header that is not a valid header of the record
    // or uses features this program does not read (the library's code).
    static constexpr int INCORRECT = -2;

    // The header text (UTF-8, lines ending in CR LF) of a record whose signals
    // all have nsamp samples, written at the local time base.
    static std::string format(const wxString& record, double freq, const std::tm& base,
                              const std::vector<WFDBSignalInfo>& signals);
    // The base time as the record line holds it: " 9:05:09", "    5:09".
    static std::string formatBaseTime(const std::tm& base);

    // Reads a header of the record from its bytes: 0, or INCORRECT.
    int parse(const char* data, size_t size, const wxString& record);

    double freq = 0;
    long long nsamp = 0;                 // samples per signal; 0 when not given
    std::vector<WFDBSignalInfo> signals; // at most MAX_SIGNALS
    std::vector<long long> starts;       // byte offset of sample 0 in each signal's file
};
