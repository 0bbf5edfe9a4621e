#pragma once
// The demonstration records of the run command: on the first start in a
// working directory, a few of the demo PAD's incidents saved as records, so
// that the saved records page shows what the program keeps.
//
// The records are made the program's own way: an emulated demo PAD is
// downloaded over the real link code (KVLPAD, PADController), and the
// incidents are written with Incident::saveToRepository and entered in the
// record cache (IncidentCacheReader). Nothing is written when the working
// directory already holds "Repository", "cache.db" or "cache.index" in any
// form (file, folder or link, even a dangling one).

#include <vector>
#include <wx/string.h>

namespace DemoRecords {

enum Result { SEEDED, EXISTING, FAILED };

// The records seeded: the demo PAD's incident index, the record type, and
// the patient's details (empty for a device check).
struct Seed {
    int incident;
    const char* type; // empty: the default type, translated
    const char* surname;
    const char* forename;
    const char* dob;
    const char* id;
    bool withVoice; // the record also gets a voice recording (R.au)
};
extern const Seed SEEDS[3];

// A synthetic voice recording of the given length: voiced phrases and
// pauses over faint noise, as unsigned 8-bit samples at AUWrite's rate. The
// demo PAD's memory holds no recordings; this lets the player be tried.
std::vector<unsigned char> voiceRecording(double seconds);

// Writes the voice recording of the saved record recordName (R.au beside
// its signal files). False when it could not be written.
bool addVoiceRecording(const wxString& recordName);

// True when the working directory holds any of the repository's names.
bool repositoryExists();

// Seeds the records into the working directory; catalogue is the event
// catalogue to extract the incidents with. message tells what happened.
Result seed(const wxString& catalogue, wxString& message);

// The event date and time text of a record, as the program shows it: the
// start in local time, "%d %b %Y ", the locale's time of day and " %Z",
// worked out from the UTC fields at the end of the record name.
wxString dateText(const wxString& recordName);

} // namespace DemoRecords
