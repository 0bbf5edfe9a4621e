/*
 * Decodes the whole byte string in one pass, keeping a running sample time along with the channel
 * and num that carry over. Each annotation word adds an entry, and each modifier word edits the
 * last entry added. Reading stops at the end mark, at the first malformed word (with a message in
 * error), or at the end of the data.
 */
#include "MitAnnotations.h"

namespace {

// These are the codes of the non-annotation words; codes 50 to 58 fall to the default branch and
// are rejected as unknown.
enum : int { SKIP = 59, NUM = 60, SUB = 61, CHN = 62, AUX = 63 };

} // namespace

bool IsMitBeat(int type)
{
    // NORMAL .. UNKNOWN, BBB, LEARN, AESC, SVESC, NAPC, PFUS, RONT
    return (type >= 1 && type <= 13) || type == 25 || type == 30 || type == 34 || type == 35 || type == 37 ||
           type == 38 || type == 41;
}

MitAnnotationFile ReadMitAnnotations(const std::string& bytes)
{
    MitAnnotationFile file;
    const size_t n = bytes.size();
    // Reads the little-endian word at the given offset, low byte first; every caller first checks
    // that two bytes remain.
    auto word = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    long time = 0;
    int chan = 0;
    int num = 0;
    size_t at = 0;
    while (at + 2 <= n) {
        const unsigned w = word(at);
        at += 2;
        const int a = static_cast<int>(w >> 10);
        const int i = static_cast<int>(w & 0x3FF);
        if (a == 0 && i == 0) {
            file.ok = true;
            return file;
        }
        switch (a) {
        case SKIP: {
            if (at + 4 > n) {
                file.error = "SKIP without its interval";
                return file;
            }
            const unsigned long high = word(at);
            const unsigned long low = word(at + 2);
            at += 4;
            // The interval is taken as signed, so a SKIP can move time back: high 0xFFFF and low
            // 0xFFF6 give -10.
            time += static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(high << 16 | low)));
            break;
        }
        case NUM:
        case SUB:
        case CHN:
        case AUX:
            if (file.annotations.empty()) {
                file.error = "modifier before the first annotation";
                return file;
            }
            if (a == NUM)
                file.annotations.back().num = num = i;
            else if (a == SUB)
                file.annotations.back().subtype = i;
            else if (a == CHN)
                file.annotations.back().chan = chan = i;
            else {
                // Text is consumed to an even length: I = 5 keeps 5 bytes and advances 6.
                const size_t padded = static_cast<size_t>(i) + (i & 1);
                if (at + padded > n) {
                    file.error = "AUX text past the end";
                    return file;
                }
                file.annotations.back().aux = bytes.substr(at, static_cast<size_t>(i));
                at += padded;
            }
            break;
        default:
            if (a > 49) {
                file.error = "unknown code " + std::to_string(a);
                return file;
            }
            // Intervals accumulate: I = 10 followed by I = 5 gives samples 10 and 15.
            time += i;
            MitAnnotation ann;
            ann.sample = time;
            ann.type = a;
            ann.chan = chan;
            ann.num = num;
            file.annotations.push_back(ann);
            break;
        }
    }
    // Without an end mark, reading succeeds only if the data ended on a word boundary; empty input
    // gives ok with no annotations.
    file.ok = at == n;
    if (!file.ok)
        file.error = "odd byte at the end";
    return file;
}
