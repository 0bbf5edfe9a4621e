#pragma once
// Save All: the memory image of the last PAD download kept in "PAD BIN" as
// <serial>_<n>.bin, a ZIP archive holding the image as its one entry
// "log.bin", n the first number whose name is free. The name is chosen and
// the file written while holding the working folder's lock (WorkFolderLock),
// so two programs never take the same name; the archive is made in memory and
// put in place whole (AtomicFile), or not at all.
//
// The window's Save All and the command-line tool's "pad download" both save
// through here and tell the user the same.

#include <wx/string.h>

namespace PadImageArchive {

extern const char* const Folder; // "PAD BIN"

struct Result {
    bool saved = false;
    wxString name;    // the archive's file name in Folder, when saved
    wxString message; // for the user, translated: where it went, or why nothing was saved
};

// Saves the image file image of the PAD serial; complete: the download stored
// every byte of the memory (an incomplete image is never archived as if whole).
// waitMs: how long another program's lock is waited for; folder: where the
// archive goes (created when it is Folder).
Result Save(const wxString& serial, const wxString& image, bool complete, int waitMs,
            const wxString& folder = Folder);

// Writes the ZIP archive of image to archive; false when it could not be done.
bool WriteArchive(const wxString& image, const wxString& archive);

} // namespace PadImageArchive
