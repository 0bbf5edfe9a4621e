/*
 * Reads the event-code catalogue into memory once, at construction. load() takes at most
 * MAX_FILE_BYTES from a regular file, picks the encoding from a byte-order mark, turns the text
 * into UTF-8 lines, and makes each ten-field line a VeyEventCode appended in file order. Lookups
 * scan that vector; event lookups by code also go through a map of pointers into it, built only
 * after the vector has stopped growing. After loading, the only state that changes is the
 * iteration index used by getNextEventCode.
 */
#include "VeyEventConfig.h"

#include "UserFiles.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

namespace {

const char REVISION_PREFIX[] = "#\t$Revision: ";
const size_t FIELD_COUNT = 10;

// A whole base-10 number as strtol reads it with nothing left over, within
// the range of a 32-bit code; BAD_NUMBER otherwise.
unsigned readNumber(const std::string& field)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    // errno is cleared first because strtol only sets it on overflow; a stale ERANGE from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    // Empty text, "12x" or a trailing space give BAD_NUMBER, since end must reach the field's last
    // byte; strtol still skips leading white space.
    if (end == begin || end != begin + field.size() || errno == ERANGE)
        return VeyEventCode::BAD_NUMBER;
    // Negative values down to INT_MIN are accepted and wrap in the cast: "-1" becomes 4294967295,
    // which is what findEvent(-1) looks up after its own cast.
    if (value < static_cast<long>(INT_MIN) || value > static_cast<long>(UINT_MAX))
        return VeyEventCode::BAD_NUMBER;
    return static_cast<unsigned>(value);
}

// A field as text, without its surrounding quotes when it starts with one
// (the last character goes whatever it is).
wxString unquote(const std::string& field)
{
    wxString text = wxString::FromUTF8(field.data(), field.size());
    if (!text.empty() && text[0] == '"')
        return text.size() < 2 ? wxString() : text.Mid(1, text.size() - 2);
    return text;
}

// Splits at TABs; runs of TABs are one separator and no field is empty.
// Stops after limit + 1 fields: the caller only needs to know "too many".
void splitFields(const std::string& line, size_t limit, std::vector<std::string>& fields)
{
    fields.clear();
    size_t pos = 0;
    const size_t n = line.size();
    // The loop test lets one field past limit in, so with limit 10 an eleventh field shows the
    // line is too long without splitting the rest of it.
    while (pos < n && fields.size() <= limit) {
        // Leading, repeated and trailing TABs are skipped here, so "\ta\t\tb\t" yields exactly the
        // two fields a and b.
        while (pos < n && line[pos] == '\t')
            ++pos;
        if (pos == n)
            break;
        size_t end = line.find('\t', pos);
        if (end == std::string::npos)
            end = n;
        fields.emplace_back(line, pos, end - pos);
        pos = end;
    }
}

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF. The toolkit's decoder is more lenient than its encoder, so text
// it would refuse to write back must not get in.
bool isValidUtf8(const unsigned char* p, size_t len)
{
    size_t i = 0;
    while (i < len) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        // C0 and C1 could only encode overlong ASCII, and F5 upward lies above U+10FFFF, so these
        // fall to the rejecting else, as do stray continuation bytes 80 to BF.
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            // E0 with a second byte below A0 is an overlong three-byte form; ED with one above 9F
            // would encode a surrogate D800 to DFFF.
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            // F0 with a second byte below 90 is overlong; F4 with one above 8F would exceed
            // U+10FFFF.
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else
            return false;
        // The lead byte needs extra bytes after it, so a sequence cut off by the end of the line
        // fails.
        if (len - i <= extra)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        // Bytes after the second only need the 10xxxxxx pattern; the lead byte's limits apply to
        // the second byte alone.
        for (size_t k = 2; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// The bytes of one line in UTF-8: as they are when valid UTF-8, otherwise
// read as ISO 8859-1.
std::string lineAsUtf8(const char* p, size_t len)
{
    // Each line is checked on its own, so one file may mix UTF-8 and ISO 8859-1 lines; a lone byte
    // E9 fails the check and becomes C3 A9.
    if (isValidUtf8(reinterpret_cast<const unsigned char*>(p), len))
        return std::string(p, len);
    const wxString text(p, wxConvISO8859_1, len);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

void appendUtf8(std::string& out, uint32_t cp)
{
    // The only caller passes non-surrogate code points up to U+10FFFF, so four bytes always
    // suffice; U+00E9 becomes C3 A9 and U+1F600 becomes F0 9F 98 80.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Converts a UTF-16 body to UTF-8; false when it holds an unpaired surrogate.
// An odd last byte, or a pair cut by the size limit, is dropped.
bool utf16ToUtf8(const std::vector<char>& bytes, size_t from, bool littleEndian, std::string& out)
{
    out.clear();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + from;
    // from is 2, past the byte-order mark; the integer division drops an odd trailing byte.
    const size_t units = (bytes.size() - from) / 2;
    // Each unit gives at least one byte, so this reserves a lower bound.
    out.reserve(units);
    auto unit = [&](size_t i) {
        return littleEndian ? uint32_t(p[2 * i] | (p[2 * i + 1] << 8)) : uint32_t((p[2 * i] << 8) | p[2 * i + 1]);
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = unit(i);
        if (u < 0xD800 || u > 0xDFFF) {
            appendUtf8(out, u);
            continue;
        }
        // A low surrogate, DC00 to DFFF, with no high one before it is unpaired.
        if (u > 0xDBFF)
            return false;
        if (i + 1 == units)
            return true;
        const uint32_t low = unit(i + 1);
        if (low < 0xDC00 || low > 0xDFFF)
            return false;
        // For D83D DE00: (0x3D << 10) + 0x200 + 0x10000 gives 0x1F600.
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low surrogate just consumed.
        ++i;
    }
    return true;
}

// Splits into lines at LF, CR LF or CR.
void splitLines(const char* p, size_t n, bool utf8Known, std::vector<std::string>& lines)
{
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != '\n' && p[i] != '\r')
            continue;
        // Consecutive line ends yield empty strings, which load() skips; when utf8Known is set the
        // text is already converted and the per-line check is bypassed.
        lines.push_back(utf8Known ? std::string(p + start, i - start) : lineAsUtf8(p + start, i - start));
        // CR followed by LF is one line end, so "a\r\nb" gives two lines, not three.
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A final line end leaves start at n, so no empty last line is added.
    if (start < n)
        lines.push_back(utf8Known ? std::string(p + start, n - start) : lineAsUtf8(p + start, n - start));
}

} // namespace

// The revision stays "Unknown" unless a revision comment replaces it; every early return in load
// leaves m_did_initialise false.
VeyEventConfig::VeyEventConfig(const wxString& path)
    : m_did_initialise(false)
    , m_eventCodeListIndex(0)
    , m_revision_str("Unknown")
{
    load(path);
}

VeyEventConfig::~VeyEventConfig() = default;

void VeyEventConfig::load(const wxString& path)
{
    // A missing file leaves the object uninitialised with no array, so every lookup returns
    // nullptr and getCount gives 0.
    if (path.empty() || !wxFileExists(path))
        return;
    std::vector<char> bytes;
    bool truncated = false;
    {
        wxLogNull quiet; // an unreadable file is reported by didInitialise(), not by a message
        // Only a regular file: a FIFO in its place would block the start for ever.
        const int fd = UserFiles::OpenRegular(path, O_RDONLY);
        if (fd < 0)
            return;
        // The wxFile takes over fd and closes it when reset.
        eventOptionsFile.reset(new wxFile(fd));
        const wxFileOffset length = eventOptionsFile->Length();
        // A negative length, reported on error, is read as an empty file.
        size_t want = length > 0 ? static_cast<size_t>(length) : 0;
        if (length > static_cast<wxFileOffset>(MAX_FILE_BYTES)) {
            want = MAX_FILE_BYTES;
            truncated = true;
        }
        bytes.resize(want);
        size_t got = 0;
        // Read may return fewer bytes than asked for; a zero return means the file ended early,
        // and the resize below keeps only what arrived.
        while (got < want) {
            ssize_t r = eventOptionsFile->Read(bytes.data() + got, want - got);
            // A read error abandons the load with m_did_initialise still false.
            if (r == wxInvalidOffset) {
                eventOptionsFile.reset();
                return;
            }
            if (r == 0)
                break;
            got += static_cast<size_t>(r);
        }
        bytes.resize(got);
    }
    if (truncated)
        wxLogWarning("Event catalogue %s is larger than %u bytes; only its first %u bytes are read",
                     path, unsigned(MAX_FILE_BYTES), unsigned(MAX_FILE_BYTES));

    // Byte-order mark and encoding.
    std::vector<std::string> lines;
    bool endsInLineEnd = false;
    const size_t n = bytes.size();
    const unsigned char* u = reinterpret_cast<const unsigned char*>(bytes.data());
    // FF FE is little-endian and FE FF big-endian; UTF-16 is converted as a whole before splitting
    // because splitLines looks for one-byte line ends.
    if (n >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
        std::string utf8;
        if (!utf16ToUtf8(bytes, 2, u[0] == 0xFF, utf8)) {
            wxLogError("Event catalogue %s is not valid UTF-16 text", path);
            eventOptionsFile.reset();
            return;
        }
        splitLines(utf8.data(), utf8.size(), true, lines);
        // The test uses the converted text, where a line end is a single byte.
        endsInLineEnd = !utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r');
    } else {
        // An EF BB BF prefix is dropped; without it each line is checked for UTF-8 by itself.
        const size_t from = (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) ? 3 : 0;
        splitLines(bytes.data() + from, n - from, false, lines);
        endsInLineEnd = n > from && (bytes.back() == '\n' || bytes.back() == '\r');
    }
    // The last line of a cut file is incomplete.
    if (truncated && !endsInLineEnd && !lines.empty())
        lines.pop_back();

    // The line count bounds the entry count, so reserving it avoids regrowth while entries are
    // appended.
    m_eventCodes.reset(new ArrayOfVeyEventCodes);
    m_eventCodes->reserve(lines.size());
    std::vector<std::string> f;
    f.reserve(FIELD_COUNT + 1);
    for (size_t lineNo = 0; lineNo < lines.size(); ++lineNo) {
        const std::string& line = lines[lineNo];
        if (line.empty())
            continue;
        if (line[0] == '#') {
            const size_t prefixLen = sizeof(REVISION_PREFIX) - 1;
            // lineNo counts every line, empty ones too, so only indexes 0 to 3 qualify; a rest of
            // "12 $" gives the revision "12".
            if (lineNo < 4 && line.compare(0, prefixLen, REVISION_PREFIX) == 0) {
                wxString rest = wxString::FromUTF8(line.data() + prefixLen, line.size() - prefixLen);
                m_revision_str = rest.size() < 2 ? wxString() : rest.Left(rest.size() - 2);
            }
            continue;
        }
        splitFields(line, FIELD_COUNT, f);
        // Lines with fewer or more than ten fields are dropped without a message.
        if (f.size() != FIELD_COUNT)
            continue;

        // Any first field other than exactly "event" makes a sub-event entry, and that field is
        // its table name.
        const unsigned type = f[0] == "event" ? VeyEventCode::EVENT_ENTRY : VeyEventCode::SUB_EVENT_ENTRY;
        const unsigned code = readNumber(f[1]);
        const wxString mnemonic = unquote(f[2]);
        const wxString valueText = unquote(f[3]);
        // Value text matching none of the four letters names the sub-event table the parameter is
        // decoded through.
        unsigned value = VeyEventCode::VALUE_TABLE;
        if (valueText == "-")
            value = VeyEventCode::VALUE_NONE;
        else if (valueText == "i")
            value = VeyEventCode::VALUE_INTEGER;
        else if (valueText == "b")
            value = VeyEventCode::VALUE_BOOLEAN;
        else if (valueText == "l")
            value = VeyEventCode::VALUE_LONG;
        // Only the exact text "true" counts; "TRUE" or "yes" give false.
        const bool verbose = unquote(f[4]) == "true";
        const bool filter = unquote(f[5]) == "true";
        const wxString description = unquote(f[6]);
        wxString shortDescription = unquote(f[7]);
        if (shortDescription == "-")
            shortDescription.clear();
        const wxString shockText = unquote(f[8]);
        const unsigned shockable = shockText == "true" ? VeyEventCode::SHOCKABLE
            : shockText == "-"                         ? VeyEventCode::SHOCKABLE_NOT_APPLICABLE
                                                       : VeyEventCode::NOT_SHOCKABLE;
        const unsigned priority = readNumber(f[9]);

        VeyEventCode entry(type, code, mnemonic, value, verbose, filter, description, shortDescription,
                           shockable, priority);
        // Table entries record their decoding table, other sub-event entries record the table they
        // belong to (which findSubEvent matches), and non-table events keep the constructor's
        // "ERROR".
        if (value == VeyEventCode::VALUE_TABLE)
            entry.setSubType(valueText);
        else if (type == VeyEventCode::SUB_EVENT_ENTRY)
            entry.setSubType(wxString::FromUTF8(f[0].data(), f[0].size()));
        m_eventCodes->push_back(entry);
    }

    // Reaching here counts as success even when no line made an entry; hasEventEntries tells the
    // two apart.
    eventOptionsFile.reset();
    m_did_initialise = true;
    // The map is filled only now, once the vector will not reallocate, so the stored element
    // pointers stay valid for the object's life.
    for (const VeyEventCode& e : *m_eventCodes)
        if (e.getType() == VeyEventCode::EVENT_ENTRY)
            m_firstEventByCode.emplace(e.getCode(), &e); // an earlier twin is kept
    // The count includes sub-event entries.
    wxLogInfo("Read %d codes from config file\n", static_cast<int>(m_eventCodes->size()));
}

const VeyEventCode* VeyEventConfig::findEvent(int code) const
{
    // The cast matches negative codes stored by readNumber in their wrapped form; before a
    // successful load the map is empty and this gives nullptr.
    auto found = m_firstEventByCode.find(static_cast<unsigned>(code));
    return found == m_firstEventByCode.end() ? nullptr : found->second;
}

const VeyEventCode* VeyEventConfig::findEvent(const wxString& name) const
{
    if (!m_eventCodes)
        return nullptr;
    // A linear scan in file order with an exact, case-sensitive comparison of mnemonics.
    for (const VeyEventCode& e : *m_eventCodes)
        if (e.getMnemonic() == name)
            return &e;
    return nullptr;
}

const VeyEventCode* VeyEventConfig::findSubEvent(const wxString& table, int value) const
{
    if (!m_eventCodes)
        return nullptr;
    // All three tests must hold, so the same value may appear in several tables without clashing.
    for (const VeyEventCode& e : *m_eventCodes)
        if (e.getType() == VeyEventCode::SUB_EVENT_ENTRY && e.getCode() == static_cast<unsigned>(value)
            && e.getSubType() == table)
            return &e;
    return nullptr;
}

const VeyEventCode* VeyEventConfig::getNextEventCode()
{
    // The index is only moved back by resetEventCodeListIndex, so a second walk without it returns
    // nullptr at once.
    if (!m_eventCodes || m_eventCodeListIndex >= m_eventCodes->size())
        return nullptr;
    return &(*m_eventCodes)[m_eventCodeListIndex++];
}

size_t VeyEventConfig::getCount() const
{
    // Zero when no load reached parsing, because the array is created only at that point.
    return m_eventCodes ? m_eventCodes->size() : 0;
}
