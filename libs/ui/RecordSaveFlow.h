#pragma once
// Saving an incident as a record, as the trace dialog's Save does it:
//   1. refuse when the record cache cannot be changed in this run, or when
//      the record already exists (its header in "Repository", or its line in
//      the cache);
//   2. ask for the record type and patient details (SaveDlg);
//   3. store it (RecordStore::save): under the working folder's lock, with the
//      cache read again, number the record, write the journal holding its
//      line, write the record files (Incident::saveToRepository), add the
//      line, write the cache files and remove the journal.
// A program killed during step 3 leaves the journal: the next change or start
// lists a record whose files are complete, with the details typed, and
// removes the files of one that is not.
// A record counts as saved only when all of that succeeded. When the files
// cannot be written nothing is added to the cache; when the cache refuses the
// line or its files cannot be written, the record files just written are
// deleted again (the recording R.au stays, so the incident keeps its audio
// and a new attempt can use it) and the line taken back. Either way the user
// is told "Event NOT saved" with the reason, and may try again.
//
// Every message box of the flow has the given parent.

#include "CacheDBLineEntry.h"

#include <optional>
#include <wx/string.h>

class Incident;
class IncidentCacheReader;
class wxWindow;

class RecordSaveFlow {
public:
    enum Status {
        SAVED,       // files written, line added and the cache written; "Event successfully saved" shown
        CANCELLED,   // the user cancelled the save dialog; nothing changed (except a new record type)
        REFUSED,     // the record exists already, or the cache cannot be changed; the user was told
        NOT_SAVED    // writing failed and was undone; "Event NOT saved" shown
    };

    struct Result {
        Status status = CANCELLED;
        // The line added to the cache, when SAVED: its record type is the
        // trace dialog's new title, its details the patient row.
        std::optional<CacheDBLineEntry> line;
    };

    RecordSaveFlow(wxWindow* parent, IncidentCacheReader& cache);

    // Saves the incident as the record incident.recName(). dateText is the
    // incident's event date and time as shown (stored in the cache line),
    // batSerNo the device or battery serial number stored with it.
    Result save(Incident& incident, const wxString& dateText, const wxString& batSerNo);

    // True when the repository holds a header of that record (R.header or R.hea).
    static bool recordExists(const wxString& recordName);

private:
    void tellNotSaved(const wxString& reason) const;
    // Tells the user and returns true when the record exists already.
    bool refuseExisting(const wxString& name) const;

    wxWindow* mp_parent;
    IncidentCacheReader& m_cache;
};
