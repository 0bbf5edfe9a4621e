/*
 * Encodes annotations as the bytes of an MIT annotation file, in the layout MitAnnotationWriter.h
 * describes, and turns beat samples into NORMAL annotations. Encode keeps a running sample
 * position, so each word holds only the gap from the annotation before it.
 */
#include "MitAnnotationWriter.h"

#include <algorithm>
#include <cstdint>

namespace MitAnnotationWriter {

namespace {

void putWord(std::string& out, unsigned code, unsigned number)
{
    // Encode passes at most MAX_INTERVAL, 0 or an aux length of at most 255 here, so the 10-bit
    // mask never cuts a number it gives.
    const unsigned word = (code << 10) | (number & 0x3FF);
    out += char(word & 0xFF);
    out += char((word >> 8) & 0xFF);
}

void putInterval(std::string& out, uint32_t interval)
{
    for (uint32_t half : {interval >> 16, interval & 0xFFFF}) {
        out += char(half & 0xFF);
        out += char((half >> 8) & 0xFF);
    }
}

} // namespace

std::string Encode(const std::vector<Annotation>& annotations)
{
    std::string out;
    int last = 0;
    for (const Annotation& a : annotations) {
        // A sample before the previous one gives a gap of 0, so input out of order is placed on
        // the previous sample instead of going backwards.
        int interval = std::max(a.sample - last, 0);
        last += interval;
        // A gap of 2000 becomes a SKIP word, 2000 in the next four bytes, then the annotation with
        // a gap of 0.
        if (interval > MAX_INTERVAL) {
            putWord(out, SKIP, 0);
            putInterval(out, uint32_t(interval));
            interval = 0;
        }
        putWord(out, unsigned(a.type), unsigned(interval));
        if (!a.aux.empty()) {
            const std::string aux = a.aux.substr(0, 255);
            putWord(out, AUX, unsigned(aux.size()));
            out += aux;
            // An odd text length gets a zero byte, so the next word starts at an even byte count.
            if (aux.size() % 2)
                out += '\0';
        }
    }
    // The end word is written for an empty list too, which then gives a two-byte file.
    putWord(out, 0, 0);
    return out;
}

std::vector<Annotation> Beats(const std::vector<int>& beats)
{
    std::vector<Annotation> out;
    out.reserve(beats.size());
    for (int sample : beats)
        out.push_back({sample, NORMAL, {}});
    return out;
}

} // namespace MitAnnotationWriter
