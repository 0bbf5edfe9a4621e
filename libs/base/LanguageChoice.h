#pragma once
// The interface languages a user can choose, as written in "langChoice.txt":
// the English name (case-sensitive, whole first line), the toolkit language it
// selects, and the system language that writes that name at the first start.

#include <wx/intl.h>
#include <wx/string.h>

struct LanguageChoiceEntry {
    const char* name;          // as in "langChoice.txt"
    int language;              // wxLanguage selected by the name
    int firstStartLanguage;    // system language that writes the name at first start
};

namespace LanguageChoice {

// The names in the order the settings list them. A name written by an
// earlier version for a language without a catalogue matches none of them.
const LanguageChoiceEntry* begin();
const LanguageChoiceEntry* end();

// The entry whose name equals text exactly, or nullptr.
const LanguageChoiceEntry* findByName(const wxString& text);
// The entry written at the first start on a system whose language is systemLanguage, or nullptr.
const LanguageChoiceEntry* findBySystemLanguage(int systemLanguage);

// Reads the first line of "langChoice.txt" in the working directory, creating
// the file (mode 0600) when it does not exist, and on an empty line writes the
// name for systemLanguage (without a line end). Returns the line read (empty
// on any failure, and when the name is anything but a regular file).
wxString readOrCreate(const wxString& path, int systemLanguage);

// The language the file's first line names, as the window reads it, without
// creating or writing the file; systemLanguage when there is none.
int chosenLanguage(const wxString& path, int systemLanguage);

// Replaces the file's content with name as its one line. False on failure.
bool write(const wxString& path, const wxString& name);

} // namespace LanguageChoice
