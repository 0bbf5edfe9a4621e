#pragma once
// Printable ASCII for text fields that allow nothing else (EDF+ header fields).
// Letters of other scripts are transliterated with ICU ("Müller" -> "Muller",
// "Łukasz" -> "Lukasz", "Иванов" -> "Ivanov"); what still is not printable
// ASCII becomes "?".

#include <string>

#include <wx/string.h>

namespace AsciiText {

std::string Transliterate(const wxString& text);

} // namespace AsciiText
