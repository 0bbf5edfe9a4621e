#pragma once
// Writes and reads the signal records of the repository in the format of
// PhysioNet's WFDB library: a header file R.header (other WFDB software calls
// it R.hea, which is read too) and a format-8 signal file R.dat. The formats
// are described in WFDBHeader.cpp and WFDBWrapper.cpp. The records are
// standard WFDB records: one whose header is copied to R.hea reads back in any
// WFDB reader.
//
// The interface follows the library's: a record is written frame by frame
// (writeSample, flush) and read frame by frame (readVec, getSample). Files are
// looked up along a search path, the environment variable WFDB or else the
// working directory and then "Repository". Unlike the library it keeps no
// process-wide state. Records are written under hidden temporary names and
// put in place by close(); a caller that adds files of its own to the record
// hands in a StagedFiles with setOutput() and commits them all itself.

#include "WFDBHeader.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>
#include <wx/file.h>
#include <wx/string.h>
#include <wx/translation.h>

class StagedFiles;

class WFDBWrapper {
public:
    static const wxString REPOSITORY; // "Repository"
    static const wxString SIG_EXT;    // ".dat"
    static const wxString HEADER_EXT; // ".header"
    static constexpr double AED_SAMPLE_FREQ = 170.66;
    // Signal descriptions, translated when a header is written, so the header
    // holds them in the installation's language.
    // TRANSLATORS: the description of the ECG signal in a saved record's file header
    static constexpr const char* ECG_DESCRIPTION = wxTRANSLATE("KVL AED Trace");
    // TRANSLATORS: the description of the impedance (ICG) signal in a saved record's file header
    static constexpr const char* ICG_DESCRIPTION = wxTRANSLATE("KVL AED ICG Trace");
    static constexpr const char* ECG_UNITS = "mV";
    static constexpr const char* ICG_UNITS = "ohms";
    static constexpr int ECG_GAIN = 43; // raw ECG units per millivolt
    static constexpr int MAX_SIGNALS = WFDBHeader::MAX_SIGNALS;
    // The longest a signal file name and a description may be together.
    static constexpr size_t MAX_NAME_AND_DESCRIPTION = 80;

    // readVec results besides the number of signals read.
    static constexpr int UNDEFINED_ERROR = -666666;
    static constexpr int END_OF_DATA = -777777;
    static constexpr int UNEXPECTED_EOF = -888888;
    static constexpr int CHECKSUM_ERROR = -999999;

    WFDBWrapper();
    ~WFDBWrapper(); // drops anything not closed, leaving no files behind
    WFDBWrapper(const WFDBWrapper&) = delete;
    WFDBWrapper& operator=(const WFDBWrapper&) = delete;

    // The search path: $WFDB when set, else ".:Repository". Blanks, tabs, line
    // ends, ';' and ':' separate folders (a ':' followed by "//" does not).
    static wxString getWFDBPath();
    // The path of the record's file of that type ("header", "dat", "evt", ...)
    // along the search path; a type longer than three letters is also looked
    // for under its first three ("hea") in each folder. Empty when not found.
    static wxString findFilePath(const wxString& type, const wxString& record);
    // True for a record name the repository can hold: letters, digits, '_',
    // '-', '~' and characters beyond ASCII, nothing else (no folder, no dot).
    static bool isPlainRecordName(const wxString& record);

    // Where written files go: the record's files are created as temporaries in
    // that set's folder and left for its owner to commit. Without it they go
    // to the working directory and close() puts them in place.
    void setOutput(StagedFiles& files) { mp_output = &files; }

    // Prepares a one-signal (ECG) record. The signal file is always named the
    // record name plus SIG_EXT (the second argument names it the same way).
    // 0, or: -4 the file name and the description are longer than 80
    // characters together; -1 the record name is not a plain name of letters,
    // digits, '_', '-' or '~'; -2 the signal file cannot be created; -3 the
    // local time is not available.
    int CreateFileA(const wxString& record, const wxString& sigFile, int adcZero);
    // The same for two signals, ECG and ICG, interleaved in one file.
    int CreateEIFile(const wxString& record, const wxString& sigFile, float icgGain, int adcZero);
    // Sets one value of the frame being written.
    void writeSample(int signal, int value);
    // Writes the frame: the number of signals, 0 when a difference had to be
    // clipped, -1 when writing failed.
    int flush();
    // Writes the header with the final sample counts and checksums; without an
    // output set of the caller's, puts the files in place. False when writing
    // failed (nothing is left behind then).
    bool close(const wxString& record);

    // Opens the record along the search path: the number of signals, or -1
    // (no readable header), -2 (incorrect header, or a signal file shorter
    // than the samples the header claims), -3 (a signal file cannot be opened).
    int openFile(const wxString& record);
    // Samples per signal of the open record (0 when the header does not say).
    long getNumSamples() const { return static_cast<long>(m_in.nsamp); }
    // Reads the next frame: the number of signals, or END_OF_DATA,
    // UNEXPECTED_EOF, CHECKSUM_ERROR (after the last frame, which is read),
    // UNDEFINED_ERROR.
    int readVec();
    // One value of the frame read last (0 for a signal out of range).
    int getSample(int signal) const { return signal >= 0 && signal < MAX_SIGNALS ? m_vector[signal] : 0; }

protected:
    // The local time written as the record's base time; tests replace it.
    using LocalClock = bool (*)(std::tm& now);
    static LocalClock s_localClock;

private:
    struct InputGroup;
    int create(const wxString& record, int nsig, float icgGain, int adcZero);
    bool writeBuffered();
    void dropOutput();
    void closeInput();

    WFDBSignalInfo m_siarray[MAX_SIGNALS];
    int m_vector[MAX_SIGNALS] = {};

    // Output: the record being written.
    StagedFiles* mp_output = nullptr;
    std::unique_ptr<StagedFiles> m_ownOutput;
    wxFile* mp_sigFile = nullptr;
    std::vector<unsigned char> m_outBuffer;
    int m_nosig = 0;
    int m_outSamp[MAX_SIGNALS] = {};
    uint32_t m_outChecksum[MAX_SIGNALS] = {}; // sums kept modulo 2^32
    std::tm m_baseTime = {};
    bool m_writeFailed = false;

    // Input: the record being read.
    WFDBHeader m_in;
    std::vector<std::unique_ptr<InputGroup>> m_inGroups;
    InputGroup* mp_inGroupOf[MAX_SIGNALS] = {}; // the file of each signal
    int m_nisig = 0;
    int m_inSamp[MAX_SIGNALS] = {};
    long long m_inRemaining[MAX_SIGNALS] = {};
    uint32_t m_inChecksum[MAX_SIGNALS] = {}; // header checksum less the samples read
};
