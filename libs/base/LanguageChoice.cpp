#include "LanguageChoice.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "UserFiles.h"

namespace {

// Only the languages the program ships a catalogue for: any other would give
// English texts with the toolkit's buttons in that language.
const LanguageChoiceEntry kEntries[] = {
    {"English", wxLANGUAGE_ENGLISH, wxLANGUAGE_ENGLISH},
    {"German", wxLANGUAGE_GERMAN, wxLANGUAGE_GERMAN},
    {"French", wxLANGUAGE_FRENCH, wxLANGUAGE_FRENCH},
};

// Only the first line matters; a huge or binary file must not be read whole.
constexpr size_t kMaxLine = 256;

// The bytes up to the first line end, as text; bytes that are not UTF-8
// give a text that matches no name.
wxString firstLine(const char* bytes, size_t size, std::string& line)
{
    for (size_t i = 0; i < size && bytes[i] != '\n' && bytes[i] != '\r'; ++i)
        line.push_back(bytes[i]);
    wxString text = wxString::FromUTF8(line.data(), line.size());
    if (text.empty() && !line.empty())
        text = wxString(line.data(), wxConvISO8859_1, line.size());
    return text;
}

} // namespace

namespace LanguageChoice {

const LanguageChoiceEntry* begin()
{
    return kEntries;
}

const LanguageChoiceEntry* end()
{
    return kEntries + sizeof(kEntries) / sizeof(kEntries[0]);
}

const LanguageChoiceEntry* findByName(const wxString& text)
{
    for (const LanguageChoiceEntry* e = begin(); e != end(); ++e)
        if (text == e->name)
            return e;
    return nullptr;
}

const LanguageChoiceEntry* findBySystemLanguage(int systemLanguage)
{
    for (const LanguageChoiceEntry* e = begin(); e != end(); ++e)
        if (systemLanguage == e->firstStartLanguage)
            return e;
    return nullptr;
}

wxString readOrCreate(const wxString& path, int systemLanguage)
{
    // Only a regular file: a FIFO of that name would block the start for ever.
    int fd = UserFiles::OpenRegular(path, O_RDWR | O_CREAT);
    // A file the user may read but not write still gives the choice.
    const bool writable = fd >= 0;
    if (!writable)
        fd = UserFiles::OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return wxString();
    std::string line;
    char buf[kMaxLine];
    ssize_t got;
    do
        got = ::read(fd, buf, sizeof buf);
    while (got < 0 && errno == EINTR);
    const wxString text = firstLine(buf, got > 0 ? size_t(got) : 0, line);
    if (writable && line.empty() && got >= 0) {
        if (const LanguageChoiceEntry* e = findBySystemLanguage(systemLanguage)) {
            std::string name = e->name;
            if (::lseek(fd, 0, SEEK_SET) == 0 && ::ftruncate(fd, 0) == 0)
                (void)!::write(fd, name.data(), name.size());
        }
    }
    ::close(fd);
    return text;
}

int chosenLanguage(const wxString& path, int systemLanguage)
{
    std::string bytes, line;
    if (UserFiles::ReadRegular(path, kMaxLine, bytes))
        if (const LanguageChoiceEntry* entry = findByName(firstLine(bytes.data(), bytes.size(), line)))
            return entry->language;
    return systemLanguage;
}

bool write(const wxString& path, const wxString& name)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return AtomicFile::WriteWhole(path, utf8.data(), utf8.length());
}

} // namespace LanguageChoice
