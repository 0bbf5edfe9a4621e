/*
 * Looks for a memory card among mounted folders. candidates returns either the folders named in
 * CORDA_CARD_ROOTS, used as given, or the sorted subfolders of the per-user and shared mount
 * bases. isCardFolder reads at most the first four raw directory entries and passes them to
 * holdsCardFiles. findCard tries the candidates in order and returns the first that passes.
 */
#include "CardLocator.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace {

// Only this many entries are read from a listing, and holdsCardFiles looks at no more than this
// many names.
const size_t EntriesLookedAt = 4;

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The first `limit` entry names of folder in the file system's order, without "." and "..".
std::vector<wxString> firstEntries(const wxString& folder, size_t limit)
{
    std::vector<wxString> names;
    // The DirCloser deleter closes the directory on every return.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.fn_str()));
    if (!dir)
        return names;
    while (names.size() < limit) {
        const dirent* e = ::readdir(dir.get());
        if (!e)
            break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        // Names are decoded with the file-system conversion, as in the rest of this file.
        names.push_back(wxString(e->d_name, wxConvFile));
    }
    return names;
}

// The folders inside base, sorted by name.
std::vector<wxString> subfolders(const wxString& base)
{
    std::vector<wxString> found;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(base.fn_str()));
    if (!dir)
        return found;
    while (const dirent* e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const wxString path = wxFileName(base, wxString(e->d_name, wxConvFile)).GetFullPath();
        if (wxFileName::DirExists(path))
            found.push_back(path);
    }
    // Sorting makes the order of candidates independent of the order readdir gives.
    std::sort(found.begin(), found.end());
    return found;
}

wxString userName()
{
    // An empty USER counts as unset, so the name is then taken from the password entry of the real
    // user id.
    if (const char* user = std::getenv("USER"))
        if (*user)
            return wxString(user, wxConvFile);
    if (const passwd* pw = ::getpwuid(::getuid()))
        return wxString(pw->pw_name, wxConvFile);
    return wxString();
}

} // namespace

std::vector<wxString> CardLocator::candidates()
{
    std::vector<wxString> list;
    if (const char* roots = std::getenv("CORDA_CARD_ROOTS")) {
        // wxTOKEN_STRTOK skips empty tokens, so "a::b" or a leading ":" adds no empty candidate.
        // The variable's folders are tried themselves, not their subfolders, and no default base
        // is searched when it is set.
        wxStringTokenizer t(wxString(roots, wxConvFile), ":", wxTOKEN_STRTOK);
        while (t.HasMoreTokens())
            list.push_back(t.GetNextToken());
        return list;
    }
    const wxString user = userName();
    std::vector<wxString> bases;
    // Without a user name only /media and /mnt are searched.
    if (!user.empty()) {
        bases.push_back("/media/" + user);
        bases.push_back("/run/media/" + user);
    }
    bases.push_back("/media");
    bases.push_back("/mnt");
    return foldersIn(bases);
}

std::vector<wxString> CardLocator::foldersIn(const std::vector<wxString>& bases)
{
    std::vector<wxString> list;
    for (const wxString& base : bases)
        for (const wxString& folder : subfolders(base))
            list.push_back(folder);
    return list;
}

bool CardLocator::holdsCardFiles(const std::vector<wxString>& entries)
{
    int found = 0;
    for (size_t i = 0; i < entries.size() && i < EntriesLookedAt; ++i) {
        const wxString& name = entries[i];
        // found counts matching names, not distinct ones. A directory listing holds each name only
        // once, so three matches there mean all three files are present.
        if (name == "config.dat" || name == "events.dat" || name == "data.dat")
            if (++found == 3)
                return true;
    }
    return false;
}

bool CardLocator::isCardFolder(const wxString& folder)
{
    return holdsCardFiles(firstEntries(folder, EntriesLookedAt));
}

wxString CardLocator::findCard()
{
    // The candidates are tried in order and the first folder that passes wins.
    for (const wxString& folder : candidates())
        if (isCardFolder(folder))
            return folder;
    return wxString();
}
