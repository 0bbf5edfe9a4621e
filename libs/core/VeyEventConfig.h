#pragma once
// The event-code catalogue "veyoptions.conf", loaded once and read-only after.
//
// File format (a text file of lines; LF, CR LF or CR line ends; a leading
// byte-order mark - UTF-8, UTF-16 LE or UTF-16 BE - selects the encoding and
// is removed; UTF-16 with an unpaired surrogate is not a text file; otherwise
// lines are read as UTF-8, or as ISO 8859-1 when a line is not strict UTF-8):
//   - "#" first: a comment. Within the first four lines, a comment starting
//     with "#", TAB, "$Revision: " gives the revision: the rest of the line
//     less its last two characters (the last such line wins).
//   - empty: skipped.
//   - anything else: split at TABs (runs of TABs are one separator, no empty
//     fields). Exactly ten fields make an entry, other lines are skipped:
//       1 "event", or the name of the sub-event table of a sub-event entry
//       2 code, base 10 (999 when not a whole number)
//       3 mnemonic                       (unquoted)
//       4 value kind: "-" none, "i" integer, "b" boolean, "l" integer,
//         other text: name of the decoding sub-event table (unquoted)
//       5 verbose "true"                 (unquoted)
//       6 filter "true"                  (unquoted)
//       7 description                    (unquoted)
//       8 short description, "-" = none (unquoted)
//       9 shockable: "true" 8, "-" 10, other 9 (unquoted)
//      10 priority, base 10 (999 when not a whole number)
//     Unquoting drops the first and the last character of a field that
//     starts with a double quote.
// At most MAX_FILE_BYTES are read; a longer file is cut at the last complete
// line within that limit, with a warning in the log.

#include <cstddef>
#include <memory>
#include <unordered_map>

#include <wx/file.h>
#include <wx/string.h>

#include "VeyEventCode.h"

class VeyEventConfig {
public:
    static constexpr size_t MAX_FILE_BYTES = 1024 * 1024;

    // Loads the catalogue at path; never throws. Ask didInitialise() after.
    explicit VeyEventConfig(const wxString& path);
    virtual ~VeyEventConfig();
    VeyEventConfig(const VeyEventConfig&) = delete;
    VeyEventConfig& operator=(const VeyEventConfig&) = delete;

    bool didInitialise() const { return m_did_initialise; }
    // True when the loaded catalogue holds at least one event entry; a file
    // without any (empty, or not a catalogue at all) loads but is of no use.
    bool hasEventEntries() const { return !m_firstEventByCode.empty(); }

    // First event entry with this device code, or nullptr.
    const VeyEventCode* findEvent(int code) const;
    // First entry of either kind with exactly this mnemonic, or nullptr.
    const VeyEventCode* findEvent(const wxString& name) const;
    // First sub-event entry of the table with this value, or nullptr.
    const VeyEventCode* findSubEvent(const wxString& table, int value) const;

    const wxString& getRevision() const { return m_revision_str; }

    // Walking the entries in file order.
    void resetEventCodeListIndex() { m_eventCodeListIndex = 0; }
    // The entry at the iteration index, advancing it; nullptr past the end.
    const VeyEventCode* getNextEventCode();
    // Number of entries (events and sub-events).
    size_t getCount() const;

private:
    void load(const wxString& path);

    bool m_did_initialise;
    unsigned m_eventCodeListIndex;
    wxString m_revision_str;
    std::unique_ptr<wxFile> eventOptionsFile;
    std::unique_ptr<ArrayOfVeyEventCodes> m_eventCodes;
    // The first event entry of each code, for decoding every device record
    // without a scan; it gives the same answer as the scan in file order.
    std::unordered_map<unsigned, const VeyEventCode*> m_firstEventByCode;
};
