#pragma once
// The EDF+ annotations of an export: the device events and, when the signals
// were analysed, Corda ZOR's findings, in the form EDFlib writes them (onset
// and duration in units of 100 microseconds, text of at most 40 bytes).
//
// The findings add, at 0 s, the notice that they are derived data (in pieces
// of whole words, written in order, as one annotation holds 40 bytes) and,
// for a detector without results, why; then one annotation per compression
// series (onset and duration of the series, "Compressions: 34, median
// 112/min") and one per shock with its pauses (onset at the last compression
// before the shock, lasting to the first after it, "Pause pre 5.2 s post 3.1
// s peri 8.3 s"). The findings' texts are translated and then printable ASCII
// (AsciiText); the events' descriptions are the device's, UTF-8.

#include "EdfExport.h"

#include <string>
#include <vector>

struct ExportRecord;
class SignalFindings;
class wxString;

namespace EdfAnnotations {

struct Annotation {
    long long onset = 0;     // 100 microseconds from the start
    long long duration = -1; // 100 microseconds; -1 for none
    std::string text;        // UTF-8, at most EdfExport::MAX_ANNOTATION_BYTES
};

// Every annotation of record, in the order they are to be written.
std::vector<Annotation> Of(const ExportRecord& record);
std::vector<Annotation> OfFindings(const SignalFindings& findings);
// text as printable ASCII, in pieces of whole words that each fit an annotation.
std::vector<std::string> Pieces(const wxString& text);
// Samples in EDFlib's units of 100 microseconds.
long long Time(long long samples);

} // namespace EdfAnnotations
