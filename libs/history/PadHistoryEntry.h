#pragma once
// The plain data of the PAD history: what a PAD told about itself when a row
// was written, one row of the history, and the summary of one PAD.
//
// Instants are seconds since 1970-01-01 00:00 UTC. Nothing here names a
// patient: a PAD is known by its serial number, an incident by its record
// name (the serial number and the incident's start).

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

class KVLPAD;

// What a linked PAD says about itself.
struct PadReading {
    wxString serial;   // the eight-digit serial number ("Unknown" when unset)
    wxString model;    // PadReading::STANDARD_MODEL or AUTO_SHOCK_MODEL; empty when unknown
    wxString software; // "major.minor.release"; empty when unknown
    std::optional<int64_t> memoryBytes;
    std::optional<int> battery;              // the PAD's raw battery reading
    std::optional<int64_t> clockOffsetSeconds; // the PAD's clock minus the computer's

    static const char* const STANDARD_MODEL;   // "standard"
    static const char* const AUTO_SHOCK_MODEL; // "automatic-shock"

    // Asks the PAD for all of it; what the PAD does not answer stays unknown.
    // nowUtc is the computer's clock, for the clock offset.
    static PadReading FromLink(KVLPAD& link, int64_t nowUtc);
    // Asks again only for what changes while the PAD stays linked: the
    // battery reading and the clock offset.
    void refresh(KVLPAD& link, int64_t nowUtc);
};

// What was done with a PAD. The names are stored in the database as they are.
enum class PadOperation { Link, Download, Erase, ClockSet, Settings, SelfTest };

namespace PadOperations {
// The stored name ("link", "download", "erase", "clock", "settings", "self-test").
const char* Key(PadOperation operation);
// False for a name this version does not know.
bool FromKey(const wxString& key, PadOperation& operation);
// The operation's name for the user, translated.
wxString Label(PadOperation operation);
} // namespace PadOperations

// One row of the history.
struct PadHistoryEntry {
    int64_t timeUtc = 0;
    PadReading pad;
    PadOperation operation = PadOperation::Link;
    bool succeeded = true;
    int result = 0;              // the workflow's result code (KVLPAD's SUCCESS is 100)
    wxString detail;             // the self-test's number, "1"..."9" or "-1" for all icons
    std::optional<int> incidents; // incidents found by a download
    // The record names of the incidents a download found; kept once per PAD
    // to count those never saved as records.
    std::vector<wxString> incidentNames;
};

// One line per PAD ever linked.
struct PadSummary {
    wxString serial;
    wxString model;
    wxString software;
    std::optional<int64_t> memoryBytes;
    int64_t firstSeenUtc = 0;
    int64_t lastSeenUtc = 0;
    std::optional<int> battery;                 // the latest reading
    std::optional<int64_t> clockOffsetSeconds;  // the latest offset
    std::optional<int64_t> lastSelfTestUtc;
    bool lastSelfTestPassed = false;
    wxString lastSelfTestDetail;
    int entries = 0;
    int incidentsDownloaded = 0;
    int unsavedIncidents = 0; // downloaded, and no record of that name exists
};
