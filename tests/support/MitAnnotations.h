#pragma once
// A reader of WFDB annotation files in the MIT format (e.g. R.atr, R.qrs),
// written from the format's published definition (PhysioNet, annotation(5)),
// for tests that check annotations against an independent reader.
//
// The file is a sequence of 16-bit little-endian words. In each word the top
// 6 bits are A, the low 10 bits I:
//   A = 0, I = 0        end of the file
//   A = 1..49           an annotation of type A, I samples after the previous
//                       one (the first counts from sample 0)
//   A = 59 (SKIP)       the next two words hold a 32-bit interval, the high
//                       16 bits first, added to the time of the next annotation
//   A = 60 (NUM)        I is the current annotation's num
//   A = 61 (SUB)        I is the current annotation's subtype
//   A = 62 (CHN)        I is the current annotation's channel
//   A = 63 (AUX)        I bytes of auxiliary text follow, padded to an even count
// NUM, CHN carry over to later annotations; SUB and AUX belong to one.

#include <cstdint>
#include <string>
#include <vector>

struct MitAnnotation {
    long sample = 0;
    int type = 0;
    int subtype = 0;
    int chan = 0;
    int num = 0;
    std::string aux;
};

struct MitAnnotationFile {
    bool ok = false;    // read to its end mark (or a clean end of data)
    std::string error;  // what was wrong when !ok
    std::vector<MitAnnotation> annotations;
};

// The annotation types of the WFDB's ecgcodes.h that mark a QRS complex.
bool IsMitBeat(int type);

MitAnnotationFile ReadMitAnnotations(const std::string& bytes);
