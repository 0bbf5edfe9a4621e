/*
 * Keeps the fixed list of interface languages and stores the chosen one as a single line holding
 * its English name. Names builds the list once from the translation-marked table, and IndexOf maps
 * a name returned by Read to its position in it. Write stores whatever name it is given and does
 * not check it against the list.
 */
#include "LanguageChoice.h"

#include "AtomicFile.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>

const char* const LanguageChoice::FILE_NAME = "langChoice.txt";

namespace {

// Names and IndexOf report languages in this order. wxTRANSLATE only marks each entry for
// extraction and leaves the English text as it is.
const char* const LANGUAGES[] = {
    wxTRANSLATE("English"),     wxTRANSLATE("German"),
    wxTRANSLATE("French"),      wxTRANSLATE("Spanish"),
    wxTRANSLATE("Italian"),     wxTRANSLATE("Dutch"),
    wxTRANSLATE("Polish"),      wxTRANSLATE("Swedish"),
    wxTRANSLATE("Danish"),      wxTRANSLATE("Turkish"),
    wxTRANSLATE("Greek"),       wxTRANSLATE("Romanian"),
    wxTRANSLATE("Hebrew"),      wxTRANSLATE("Russian"),
    wxTRANSLATE("Brazilian Portuguese"),
    wxTRANSLATE("Icelandic"),   wxTRANSLATE("Portuguese"),
    wxTRANSLATE("Norwegian"),   wxTRANSLATE("Catalan"),
    wxTRANSLATE("Finnish"),     wxTRANSLATE("Korean"),
    wxTRANSLATE("Slovenian"),   wxTRANSLATE("Hungarian"),
    wxTRANSLATE("Chinese Simplified"),
    wxTRANSLATE("Chinese Traditional"),
    wxTRANSLATE("Indonesian"),  wxTRANSLATE("Thai"),
    wxTRANSLATE("Czech"),       wxTRANSLATE("Arabic"),
};

// The first line is all a valid file holds; more is not read.
constexpr wxFileOffset MAX_READ = 4096;

} // namespace

const wxArrayString& LanguageChoice::Names()
{
    // Built on the first call and reused afterwards, so every caller gets the same array.
    static const wxArrayString names = [] {
        wxArrayString list;
        for (const char* name : LANGUAGES)
            list.Add(name);
        return list;
    }();
    return names;
}

int LanguageChoice::IndexOf(const wxString& englishName)
{
    return Names().Index(englishName, true);
}

wxString LanguageChoice::Read(const wxString& path)
{
    wxFFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, "rb"))
        return wxString();
    // Bytes past 4096, or past the first CR or LF, are never looked at.
    char buffer[MAX_READ];
    size_t got = file.Read(buffer, sizeof buffer);
    std::string bytes(buffer, got);
    size_t end = bytes.find_first_of("\r\n");
    if (end != std::string::npos)
        bytes.resize(end);
    wxString line = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. Such bytes are then read
    // as Latin-1, one character per byte.
    if (line.empty() && !bytes.empty())
        line = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return line;
}

bool LanguageChoice::Write(const wxString& englishName, const wxString& path)
{
    AtomicFile file(path);
    if (!file.IsOpened() || !file.Write(englishName))
        return false;
    return file.Commit();
}
