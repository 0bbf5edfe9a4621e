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
    for (ssize_t i = 0; i < got; ++i) {
        if (buf[i] == '\n' || buf[i] == '\r')
            break;
        line.push_back(buf[i]);
    }
    wxString text = wxString::FromUTF8(line.data(), line.size());
    if (text.empty() && !line.empty())
        text = wxString(line.data(), wxConvISO8859_1, line.size()); // not UTF-8: matches no name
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

bool write(const wxString& path, const wxString& name)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return AtomicFile::WriteWhole(path, utf8.data(), utf8.length());
}

} // namespace LanguageChoice
