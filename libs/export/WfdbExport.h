#pragma once
// An incident as a WFDB record that PhysioNet's tools open directly: the
// header R.hea, the signal file R.dat in format 16 (16-bit little-endian two's
// complement, one frame of ECG then ICG per sample) and the event list R.csv
// (CsvExport) beside them.
//
//   R 2 170.66 N 09:30:05 12/03/2015
//   R.dat 16 43(127)/mV 8 127 <first> <checksum> 0 ECG
//   R.dat 16 194.0276(127)/Ohm 8 127 <first> <checksum> 0 ICG
//
// The samples are the device's bytes 0 to 255; the baseline 127 makes them
// mV and ohm as ExportRecord describes. Lines end in CR LF, as the WFDB
// library writes them. The base time is the device clock's
// (UTC), left out when unknown. WFDB record names hold only letters, digits
// and "_", so other characters of the chosen name become "_". The three files
// are put in place together, the header last, or none is (ExportFiles). A comment line
// after the signal lines names the incident as the device does
// (PAD12345678120315093005), whatever name the files were given.
//
// When the signals were analysed (ExportRecord::findings) the record also
// has the beats Corda ZOR found as the annotation file R.qrs
// (MitAnnotationWriter: a NORMAL beat at each QRS complex, or a NOTE at 0 with
// the reason when the ECG could not be assessed or held none), put in place before the
// header, and the header ends with comment lines that name R.qrs, give that
// reason, and say that the beats are derived data:
//
//   # Beats (annotator qrs): R.qrs
//   # Derived by Corda ZOR from the recorded signals. This is not ...

#include "ExportResult.h"

#include <string>

#include <wx/string.h>

struct ExportRecord;

namespace WfdbExport {

// The annotator name of the beats' file, R.qrs.
constexpr const char* BEAT_ANNOTATOR = "qrs";

// The record name WFDB accepts for a chosen file name (without folder and extension).
wxString RecordName(const wxString& chosen);
std::string HeaderText(const ExportRecord& record, const wxString& recordName);

// Writes the record named after path's name (its extension dropped) into
// path's folder. Refuses an incident without samples (NoSignal).
ExportResult Write(const ExportRecord& record, const wxString& path);

} // namespace WfdbExport
