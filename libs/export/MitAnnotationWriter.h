#pragma once
// A WFDB annotation file in the MIT format, the one PhysioNet's rdann and
// wfdb-python read (wfdb's annot.c and the annot(5) page):
//
//   A sequence of 16-bit words, low byte first. The 6 high bits of a word
//   are a code A, the 10 low bits a number I.
//   A 1 to 49:  an annotation of type A, I samples after the one before it
//               (after sample 0 for the first).
//   A 59 SKIP:  I is 0; the next 4 bytes hold an interval longer than 1023
//               samples as a 32-bit number, its high 16 bits first, each half
//               low byte first. The annotation that follows adds its own I.
//   A 63 AUX:   I bytes of text follow, padded with a zero byte to an even
//               count; they belong to the annotation before.
//   A 0, I 0:   the end of the file.
//
// The beats are NORMAL (1) annotations at their samples. A NOTE (22) with a
// text at sample 0 tells a reader why there are none.

#include <string>
#include <vector>

namespace MitAnnotationWriter {

constexpr int NORMAL = 1;
constexpr int NOTE = 22;
constexpr int SKIP = 59;
constexpr int AUX = 63;
constexpr int MAX_INTERVAL = 1023;

struct Annotation {
    int sample = 0; // from the start of the record, ascending
    int type = NORMAL;
    std::string aux; // at most 255 bytes; empty for none
};

// The bytes of the file holding annotations (in order of their samples).
std::string Encode(const std::vector<Annotation>& annotations);
// NORMAL at each of beats.
std::vector<Annotation> Beats(const std::vector<int>& beats);

} // namespace MitAnnotationWriter
