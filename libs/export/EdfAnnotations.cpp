/*
 * Builds the EDF+ annotation list for an export: Of puts the findings' annotations first, when the
 * record has findings, then one per device event. Findings texts go through Pieces, which
 * transliterates them to ASCII and packs whole words into pieces of at most MAX_ANNOTATION_BYTES,
 * one annotation each, all sharing one onset and duration. Event texts stay UTF-8 and are only
 * blanked of control characters and cut on a character boundary. Time converts sample counts into
 * EDFlib's 100-microsecond units for every onset and duration.
 */
#include "EdfAnnotations.h"

#include "AsciiText.h"
#include "ExportRecord.h"
#include "FindingsText.h"

#include <algorithm>
#include <cmath>

namespace EdfAnnotations {

namespace {

// EDFlib keeps the first 40 bytes of an annotation; cut at a character's
// start so that no UTF-8 sequence is left half. EDFlib would turn control
// characters into "." itself.
std::string eventText(const ExportEvent& event)
{
    // An event without a description is annotated with its mnemonic instead.
    const wxString text = event.description.empty() ? event.mnemonic : event.description;
    std::string utf8(text.utf8_str());
    // An annotation is one line: line ends and other control characters become blanks.
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (utf8.size() > EdfExport::MAX_ANNOTATION_BYTES) {
        size_t cut = EdfExport::MAX_ANNOTATION_BYTES;
        // Walks back over UTF-8 continuation bytes (10xxxxxx) so that utf8[cut] starts a
        // character; if bytes 38 to 40 form one three-byte character, cut ends at 38 and 38 bytes
        // are kept.
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8.resize(cut);
    }
    return utf8;
}

void addText(std::vector<Annotation>& out, long long onset, long long duration, const wxString& text)
{
    // Every piece of a long text becomes its own annotation with the same onset and duration, so
    // they are written in order.
    for (std::string& piece : Pieces(text))
        out.push_back({onset, duration, std::move(piece)});
}

} // namespace

long long Time(long long samples)
{
    // Rounded rather than truncated, so an onset lands on the nearest 100-microsecond unit.
    return std::llround(double(samples) * 10000.0 / ExportRecord::SAMPLE_RATE);
}

std::vector<std::string> Pieces(const wxString& text)
{
    // Transliterating first makes one byte one character, so the byte limit below counts
    // characters and no cut can split a sequence.
    const std::string ascii = AsciiText::Transliterate(text);
    const size_t most = EdfExport::MAX_ANNOTATION_BYTES;
    std::vector<std::string> pieces;
    std::string line;
    size_t at = 0;
    while (at < ascii.size()) {
        // Runs of blanks separate words, and leading or trailing blanks yield no empty word.
        const size_t start = ascii.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        size_t end = ascii.find(' ', start);
        if (end == std::string::npos)
            end = ascii.size();
        at = end;
        std::string word = ascii.substr(start, end - start);
        // A word joins the current piece only while piece, blank and word still fit the limit
        // together; otherwise the piece is closed.
        if (!line.empty() && line.size() + 1 + word.size() <= most) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty())
            pieces.push_back(line);
        // A word longer than an annotation is cut into pieces of its own.
        for (; word.size() > most; word.erase(0, most))
            pieces.push_back(word.substr(0, most));
        line = word;
    }
    if (!line.empty())
        pieces.push_back(line);
    return pieces;
}

std::vector<Annotation> OfFindings(const SignalFindings& findings)
{
    std::vector<Annotation> out;
    addText(out, 0, -1, FindingsText::Notice());
    // Without an assessment of compressions only the reason is given, and no series or shock
    // pauses are written.
    if (!findings.hasCompressions()) {
        addText(out, 0, -1, FindingsText::CompressionsMissing(findings.compressionReason));
    } else {
        if (findings.series.empty())
            addText(out, 0, -1, FindingsText::NoCompressions());
        for (const SignalFindings::Series& series : findings.series)
            addText(out, Time(series.span.from), Time(series.span.length()), FindingsText::Series(series));
        for (const SignalFindings::ShockPauses& shock : findings.shocks) {
            // A negative pause counts as none; with neither pause the annotation sits at the shock
            // and has no duration (-1).
            const int from = shock.shockSample - std::max(shock.preShock, 0);
            const int length = std::max(shock.preShock, 0) + std::max(shock.postShock, 0);
            addText(out, Time(from), length > 0 ? Time(length) : -1, FindingsText::Pauses(shock));
        }
    }
    return out;
}

std::vector<Annotation> Of(const ExportRecord& record)
{
    std::vector<Annotation> out;
    if (record.findings)
        out = OfFindings(*record.findings);
    for (const ExportEvent& event : record.events)
        out.push_back({Time(event.sample), -1, eventText(event)});
    return out;
}

} // namespace EdfAnnotations
