#pragma once
// An incident as an EDF+ file, written with EDFlib: the ECG (label "ECG", mV)
// and, when recorded, the ICG ("ICG", ohm) as 16-bit signals at 170.66
// samples per second, and the displayed device events as EDF+ annotations
// (onset in seconds from the start, the event's description as one line of
// at most 40 bytes), with the signal findings when there are some
// (EdfAnnotations).
//
// 170.66 Hz is 8533 samples in 50 s, so a data record lasts 50 s; the last
// one is filled up with the ADC zero (0 mV). The header's patient and
// recording fields are printable ASCII (names transliterated, AsciiText); the
// start is the device clock's UTC date and time, 01.01.85 when unknown.
// EDFlib writes the file into memory; only a file whose size matches its own
// header (every data record there) is then written to disk, with every write
// checked, and put in place once complete (ExportFiles). A full disk leaves
// no file and says so.

#include "ExportResult.h"

#include <cstddef>

#include <wx/string.h>

struct ExportRecord;

namespace EdfExport {

constexpr int SAMPLES_PER_RECORD = 8533;
constexpr int RECORD_SECONDS = 50;
// EDFlib stores one annotation per annotation signal and data record, and at
// most 64 annotation signals; records past the signal are added when the
// events need them.
constexpr int MAX_ANNOTATION_SIGNALS = 64;
// EDFlib writes at most this many bytes of an annotation's text.
constexpr size_t MAX_ANNOTATION_BYTES = 40;

// Refuses an incident without samples (NoSignal).
ExportResult Write(const ExportRecord& record, const wxString& path);

} // namespace EdfExport
