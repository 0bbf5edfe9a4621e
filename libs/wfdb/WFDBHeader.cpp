// WFDB header file (R.header, or R.hea as other WFDB software names it): text,
// one line per item, fields separated by blanks or tabs. We write lines ending
// in CR LF; reading accepts LF alone too. Empty lines and lines starting with
// '#' are skipped.
//
// Record line:  NAME NSIG [FREQ[/CFREQ[(BASECOUNT)]] [NSAMP [TIME [DATE]]]]
//   NAME   the record name, the base of every file name of the record
//          ("NAME/N", a record of N segments, is not read here)
//   NSIG   number of signals (we read at most 32)
//   FREQ   samples per second per signal, written like printf's "%g" (170.66);
//          250 when missing
//   NSAMP  samples per signal; 0 or missing when unknown
//   TIME   local time of sample 0: "%2d:%02d:%02d"; before 1 a.m. the hours are
//          left out and the minutes right-aligned in the same eight places,
//          "   %2d:%02d"; exactly midnight is written "0:00"
//   DATE   "%02d/%02d/%d", day, month, year
//   e.g.   PAD12345678120315093005 1 170.66 38400 14:05:09 13/12/2026
//
// Signal line, one per signal, in signal order:
//   FILE FMT[xSPF][:SKEW][+OFFSET] [GAIN[(BASELINE)][/UNITS] [ADCRES [ADCZERO
//   [INITVAL [CHECKSUM [BLOCKSIZE [DESCRIPTION]]]]]]]
//   FILE      signal file name; consecutive signals naming the same file share
//             it, their samples interleaved frame by frame (a group)
//   FMT       storage format; we write and read format 8 only (8-bit first
//             differences, see WFDBWrapper.cpp), one sample per frame, no skew
//   OFFSET    bytes before sample 0 in the file (0 when missing)
//   GAIN      ADC units per physical unit, "%g" (43, 194.028); BASELINE, the
//             sample value of physical zero, is written only when it differs
//             from ADCZERO, and defaults to it
//   UNITS     physical units, one word ("mV", "ohms")
//   ADCRES, ADCZERO  ADC resolution in bits and ADC zero (8 and 127 for ours)
//   INITVAL   the first sample, from which the first difference is taken
//   CHECKSUM  the sum of all samples of the signal as a signed 16-bit number;
//             when missing the samples are not checked
//   BLOCKSIZE 0: the file is not read in blocks
//   DESCRIPTION the rest of the line
//   e.g.   PAD12345678120315093005.dat 8 43(0)/mV 8 127 100 -3412 0 KVL AED Trace
//
// Numbers are written and read independently of the locale.

#include "WFDBHeader.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

const double DefaultFreq = 250.0;
const int DefaultAdcRes = 12;

std::string utf8(const wxString& s)
{
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// printf's "%g", whatever the locale.
std::string general(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

// The number at the start of [p, end); p moves past it.
bool leadingInt(const char*& p, const char* end, long long& out)
{
    if (p != end && *p == '+')
        ++p;
    const auto r = std::from_chars(p, end, out);
    if (r.ec != std::errc())
        return false;
    p = r.ptr;
    return true;
}

bool leadingDouble(const char*& p, const char* end, double& out)
{
    if (p != end && *p == '+')
        ++p;
    const auto r = std::from_chars(p, end, out, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(out))
        return false;
    p = r.ptr;
    return true;
}

bool toInt(long long v, int& out)
{
    if (v < -2147483647LL - 1 || v > 2147483647LL)
        return false;
    out = static_cast<int>(v);
    return true;
}

// A whole token as an int.
bool intToken(const std::string& tok, int& out)
{
    const char* p = tok.data();
    const char* end = p + tok.size();
    long long v;
    return leadingInt(p, end, v) && p == end && toInt(v, out);
}

// The lines of a header, each at most MAX_LINE bytes without its line end.
class LineReader {
public:
    LineReader(const char* data, size_t size) : m_data(data), m_size(size) {}
    // 1 with the next line that is neither empty nor a comment; 0 at the end;
    // -1 for a line that is too long or holds a NUL byte.
    int next(std::string& line)
    {
        while (m_pos < m_size) {
            size_t end = m_pos;
            while (end < m_size && m_data[end] != '\n')
                ++end;
            size_t len = end - m_pos;
            if (len > 0 && m_data[m_pos + len - 1] == '\r')
                --len;
            if (len > WFDBHeader::MAX_LINE)
                return -1;
            line.assign(m_data + m_pos, len);
            m_pos = end < m_size ? end + 1 : end;
            if (line.find('\0') != std::string::npos)
                return -1;
            const size_t first = line.find_first_not_of(" \t\r");
            if (first != std::string::npos && line[first] != '#')
                return 1;
        }
        return 0;
    }

private:
    const char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The blank-separated fields of one line.
class Fields {
public:
    explicit Fields(const std::string& line) : m_line(line) {}
    bool next(std::string& tok)
    {
        m_pos = m_line.find_first_not_of(" \t\r", m_pos);
        if (m_pos == std::string::npos) {
            m_pos = m_line.size();
            return false;
        }
        const size_t end = std::min(m_line.find_first_of(" \t\r", m_pos), m_line.size());
        tok = m_line.substr(m_pos, end - m_pos);
        m_pos = end < m_line.size() ? end + 1 : end;
        return true;
    }
    // Everything after the separator that ended the last field.
    std::string rest() const { return m_line.substr(m_pos); }

private:
    const std::string& m_line;
    size_t m_pos = 0;
};

bool plainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// FMT[xSPF][:SKEW][+OFFSET]: only format 8, one sample per frame, no skew.
bool parseFormat(const std::string& tok, WFDBSignalInfo& sig, long long& start)
{
    const char* p = tok.data();
    const char* end = p + tok.size();
    long long v;
    if (!leadingInt(p, end, v) || v != 8)
        return false;
    sig.fmt = 8;
    start = 0;
    while (p != end) {
        const char tag = *p++;
        if (!leadingInt(p, end, v))
            return false;
        if ((tag == 'x' && v != 1) || (tag == ':' && v != 0) || (tag == '+' && v < 0) ||
            (tag != 'x' && tag != ':' && tag != '+'))
            return false;
        if (tag == '+')
            start = v;
    }
    return true;
}

// GAIN[(BASELINE)][/UNITS]
bool parseGain(const std::string& tok, WFDBSignalInfo& sig, bool& hasBaseline)
{
    const char* p = tok.data();
    const char* end = p + tok.size();
    if (!leadingDouble(p, end, sig.gain))
        return false;
    if (p != end && *p == '(') {
        ++p;
        long long v;
        if (!leadingInt(p, end, v) || p == end || *p != ')' || !toInt(v, sig.baseline))
            return false;
        ++p;
        hasBaseline = true;
    }
    if (p != end) {
        if (*p != '/')
            return false;
        sig.units = wxString::FromUTF8(p + 1, static_cast<size_t>(end - p - 1));
    }
    return true;
}

} // namespace

std::string WFDBHeader::formatBaseTime(const std::tm& base)
{
    char buf[32];
    if (base.tm_hour == 0 && base.tm_min == 0 && base.tm_sec == 0)
        std::snprintf(buf, sizeof buf, "0:00");
    else if (base.tm_hour > 0)
        std::snprintf(buf, sizeof buf, "%2d:%02d:%02d", base.tm_hour, base.tm_min, base.tm_sec);
    else
        std::snprintf(buf, sizeof buf, "   %2d:%02d", base.tm_min, base.tm_sec);
    return buf;
}

std::string WFDBHeader::format(const wxString& record, double freq, const std::tm& base,
                               const std::vector<WFDBSignalInfo>& signals)
{
    char buf[96];
    std::string out = utf8(record) + " " + std::to_string(signals.size()) + " " + general(freq) + " " +
                      std::to_string(signals.empty() ? 0L : signals[0].nsamp) + " " + formatBaseTime(base);
    std::snprintf(buf, sizeof buf, " %02d/%02d/%d\r\n", base.tm_mday, base.tm_mon + 1, base.tm_year + 1900);
    out += buf;
    for (const WFDBSignalInfo& s : signals) {
        out += utf8(s.fname) + " " + std::to_string(s.fmt);
        if (s.spf > 1)
            out += "x" + std::to_string(s.spf);
        out += " " + general(s.gain);
        if (s.baseline != s.adczero)
            out += "(" + std::to_string(s.baseline) + ")";
        const std::string units = utf8(s.units.BeforeFirst(' ').BeforeFirst('\t'));
        if (!units.empty())
            out += "/" + units;
        int checksum = s.cksum & 0xffff;
        if (checksum >= 0x8000)
            checksum -= 0x10000;
        std::snprintf(buf, sizeof buf, " %d %d %d %d %d", s.adcres, s.adczero, s.initval, checksum, s.bsize);
        out += buf;
        const std::string desc = utf8(s.desc.BeforeFirst('\r').BeforeFirst('\n'));
        if (!desc.empty())
            out += " " + desc;
        out += "\r\n";
    }
    return out;
}

int WFDBHeader::parse(const char* data, size_t size, const wxString& record)
{
    freq = 0;
    nsamp = 0;
    signals.clear();
    starts.clear();
    LineReader lines(data, std::min(size, MAX_SIZE));
    std::string line, tok;
    if (lines.next(line) != 1)
        return INCORRECT;

    // Record line.
    Fields recordFields(line);
    int nsig = 0;
    if (!recordFields.next(tok) || tok != utf8(record))
        return INCORRECT; // also a multi-segment "NAME/N"
    if (!recordFields.next(tok) || !intToken(tok, nsig) || nsig < 0 || nsig > MAX_SIGNALS)
        return INCORRECT;
    freq = DefaultFreq;
    if (recordFields.next(tok)) {
        const char* p = tok.data();
        if (!leadingDouble(p, tok.data() + tok.size(), freq) || freq <= 0)
            return INCORRECT;
        if (recordFields.next(tok)) {
            p = tok.data();
            if (!leadingInt(p, tok.data() + tok.size(), nsamp) || p != tok.data() + tok.size() || nsamp < 0 ||
                nsamp > MAX_SAMPLES)
                return INCORRECT;
        }
    }

    // Signal lines.
    for (int s = 0; s < nsig; ++s) {
        if (lines.next(line) != 1)
            return INCORRECT;
        Fields f(line);
        WFDBSignalInfo sig;
        long long start = 0;
        if (!f.next(tok) || !plainFileName(tok))
            return INCORRECT;
        sig.fname = wxString::FromUTF8(tok.data(), tok.size());
        if (!f.next(tok) || !parseFormat(tok, sig, start))
            return INCORRECT;
        bool hasBaseline = false;
        sig.adcres = DefaultAdcRes;
        bool hasChecksum = false;
        if (f.next(tok)) {
            if (!parseGain(tok, sig, hasBaseline))
                return INCORRECT;
            int* const fieldsInOrder[] = {&sig.adcres, &sig.adczero, &sig.initval, &sig.cksum, &sig.bsize};
            bool present[5] = {};
            for (int i = 0; i < 5 && f.next(tok); ++i) {
                if (!intToken(tok, *fieldsInOrder[i]))
                    return INCORRECT;
                present[i] = true;
            }
            if (!present[2])
                sig.initval = sig.adczero;
            hasChecksum = present[3];
            sig.desc = wxString::FromUTF8(f.rest().c_str());
        }
        if (!hasBaseline)
            sig.baseline = sig.adczero;
        sig.nsamp = hasChecksum ? static_cast<long>(nsamp) : 0;
        if (sig.desc.empty())
            sig.desc = wxString::Format("record %s, signal %d", record, s);

        if (s > 0) {
            const WFDBSignalInfo& prev = signals.back();
            if (sig.fname == prev.fname) {
                sig.group = prev.group;
                if (sig.bsize != prev.bsize || start != starts.back())
                    return INCORRECT;
            } else {
                sig.group = prev.group + 1;
            }
        }
        signals.push_back(sig);
        starts.push_back(start);
    }
    return 0;
}
