#pragma once
// What the trace dialog's Save needs from the record repository: whether a
// record already exists, the save dialog that asks for the record type and
// patient details, and writing the record files. The dialog does the rest
// (the record cache line, its title, the patient row, the messages). A trace
// dialog without a handler shows Save disabled.

#include <functional>
#include <memory>

#include <wx/string.h>

class wxWindow;
class CacheDBLineEntry;
class Incident;
class IncidentCacheReader;

class TraceSaveHandler {
public:
    using Factory = std::function<std::unique_ptr<TraceSaveHandler>()>;

    // The save workflow on the program's record repository, made by the
    // factory installed with setFactory; null while none is installed, which
    // leaves Save disabled.
    static std::unique_ptr<TraceSaveHandler> forRepository();
    static void setFactory(Factory factory);

    virtual ~TraceSaveHandler() = default;

    // True when the repository already holds files of that record name.
    virtual bool recordExists(const wxString& recordName) const = 0;
    // Runs the save dialog (title "Enter Patient Details", parent the trace
    // dialog) for the incident's date text; on OK fills `line` with the
    // record's cache line for (recordName, batSerNo) and returns true.
    virtual bool askDetails(wxWindow* parent, IncidentCacheReader& cache, const wxString& dateText,
                            const wxString& recordName, const wxString& batSerNo, CacheDBLineEntry& line) = 0;
    // Writes the record files; negative on failure.
    virtual int saveToRepository(Incident& incident, const wxString& recordName) = 0;
};
