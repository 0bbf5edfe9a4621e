#pragma once
// Exporting several saved records to one folder, each loaded from
// "Repository" in turn and written in one format under its record name: the
// file work of the saved records page's "Export Files" and of the command-line
// tool's "records export". Asking and telling are left to the caller, except
// the question before files are replaced (BasicUI::AskYesNo) and the progress
// display (BasicUI::MakeProgress), which both callers show alike.

#include "ExportFormat.h"
#include "ExportRecord.h"

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class VeyEventConfig;
class wxWindow;

namespace ExportBatch {

// One saved record to export.
struct Item {
    wxString name;  // the record's file base name
    wxString label; // how the user knows it: its record type ("Subject0003")
    ExportPatient patient;
};

struct Outcome {
    int exported = 0;
    bool cancelled = false; // the user cancelled: the records not yet exported were left out
    wxArrayString failed;   // "label: why", for the user
    wxArrayString files;    // full paths of the files written
};

// The file an export of item to folder writes first (its other files lie beside it).
wxString PathOf(ExportFormat format, const wxString& folder, const Item& item);

// Asks before replacing any of the files the export of items to folder would
// write (what an export killed in that folder left is cleared first). True
// when nothing is in the way or the user answered Yes.
bool MayReplace(wxWindow* parent, ExportFormat format, const wxString& folder, const std::vector<Item>& items);
// The same for files given by their full paths.
bool MayReplaceFiles(wxWindow* parent, const wxString& folder, const wxArrayString& files);

// Writes each item under a progress display the user can cancel.
Outcome Write(const VeyEventConfig& codes, ExportFormat format, const wxString& folder, const std::vector<Item>& items);

// What happened, for the user: how many were exported, and which were not and why.
wxString Summary(const Outcome& outcome, const wxString& folder);

} // namespace ExportBatch
