#pragma once
// The interface-language choice file "langChoice.txt" in the working directory.
//
// Format: one line, the English name of the chosen language exactly as in
// Names() (case-sensitive, may contain a blank, e.g. "Brazilian Portuguese"),
// written without a line end. Only the first line is read back.

#include <wx/arrstr.h>
#include <wx/string.h>

class LanguageChoice {
public:
    static const char* const FILE_NAME; // "langChoice.txt"

    // The English names of the 29 interface languages in the order they are
    // offered. Each is marked for translation; show it through wxGetTranslation.
    static const wxArrayString& Names();
    // Index of an English name in Names(), or wxNOT_FOUND.
    static int IndexOf(const wxString& englishName);

    // The first line of the file (without its line end); empty when the file
    // is missing or cannot be read.
    static wxString Read(const wxString& path = FILE_NAME);
    // Replaces the file with the name as its only line. False on failure; the
    // old file is then left as it was.
    static bool Write(const wxString& englishName, const wxString& path = FILE_NAME);
};
