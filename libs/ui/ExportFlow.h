#pragma once
// Exporting to files other programs open (libs/export), as the trace dialog's
// Export and the saved records page's "Export Files" do it:
//   1. ask for the format (ExportDlg);
//   2. one incident: ask for the file (BasicUI's file chooser, the record
//      name with the format's extension suggested); several records: ask for
//      a folder, each record then gets files named after its record name;
//   3. ask before replacing files that exist;
//   4. write (several records under a progress display the user can cancel)
//      and say what was written, or why not.
// An incident without samples cannot go to EDF+ or WFDB: the user is told
// before choosing a file, and may export its event list as CSV instead.
// Every message box of the flow has the given parent.

#include "ExportRecord.h"

#include <vector>

#include <wx/string.h>

class CacheDBLineEntry;
class Incident;
class VeyEventConfig;
class wxWindow;

namespace ExportFlow {

// The patient details a record's cache line holds.
ExportPatient PatientOf(const CacheDBLineEntry& line);

// One incident, with its event list built (Incident::fillEventList).
void exportIncident(wxWindow* parent, Incident& incident, const ExportPatient& patient);

// Saved records, loaded from "Repository" one at a time.
void exportRecords(wxWindow* parent, const VeyEventConfig& codes, const std::vector<CacheDBLineEntry>& lines);

} // namespace ExportFlow
