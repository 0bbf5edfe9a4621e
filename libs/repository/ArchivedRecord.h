#pragma once
// One record as it comes out of an archive: its files in memory, judged,
// upgraded and then written into the repository as a whole.
//
// Old event file (archives of older installations): 512-byte event sectors
// as the device writes them, the first beginning with the bytes 0x11 0x11;
// bytes 0 to 9 of each sector are its head, bytes 10 to 509 fifty 10-byte
// event records, bytes 510 and 511 not part of any record. The current event
// file is the records alone, so each whole sector gives 500 bytes. An old file
// whose length is not a multiple of 512 cannot be converted.
// Old audio file R.spk: the unsigned 8-bit samples without any header; it
// becomes R.au (AUWrite.h).
//
// A record is written only when it will open as Incident::loadFromRepository
// reads it (WFDBWrapper.h, WFDBHeader.cpp): R.header parses with the reader's
// own parser, which refuses more than WFDBHeader::MAX_SAMPLES samples a
// signal; it describes one signal (ECG) or two (ECG and ICG), both in R.dat;
// R.dat holds exactly the header's sample count times its signal count, one
// byte each (format 8), after the header's byte offset; the samples add up to
// the header's checksums; R.evt is there and holds whole 10-byte events.
// The sample bound is the reader's because no device incident comes near it:
// a 2 MiB PAD's signal area is 3,840 sectors of 256 samples, 983,040 samples
// (96 minutes); a PDU card's data.dat is a file on the card's FAT file
// system, below 4 GiB, so an incident could claim up to 2^31 samples, but one
// beyond 2^27 (over 200 hours) could not be opened once saved either.

#include "ZipDirectory.h"

#include <map>
#include <memory>
#include <vector>
#include <wx/string.h>

class StagedFiles;

struct ArchivedRecord {
    wxString name;
    // The files by extension without the dot: "header", "dat", "evt", "au", "spk".
    std::map<wxString, std::vector<unsigned char>> files;
    bool damaged = false; // one of its entries could not be read

    // Why the archive entry named name is not unpacked (for the log); empty
    // when it is. For a record file, record and extension receive its record
    // name and extension; for "details.db" the extension is empty.
    static wxString entryRefusal(const ZipDirectoryEntry& entry, const wxString& name, wxString& record,
                                 wxString& extension);
    // An entry name fit to be shown: not UTF-8 bytes kept as Latin-1, control
    // characters as '?'.
    static wxString shownName(const std::string& rawName);
    // True when the event file is of the old kind (sectors).
    static bool isOldEventFile(const std::vector<unsigned char>& bytes);

    // Converts old files to the current kind. False, with why (for the user),
    // when the record cannot be converted.
    bool upgrade(wxString& why);
    // True when the record, once in place, will open (see above). False, with
    // why (for the user), when it cannot.
    bool readable(wxString& why) const;
    // Writes the record's files as temporaries of staged, the header last, so
    // that committing the set puts the header in place after the others.
    // False, with why (for the user), when the record is damaged or could not
    // be opened (readable) or a file cannot be written; its temporaries are
    // then removed from the set.
    bool stage(StagedFiles& staged, wxString& why) const;
    // Removes the record's files that a committed stage() put in place.
    void remove(const wxString& folder) const;
};
