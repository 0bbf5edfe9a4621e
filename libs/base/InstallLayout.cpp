/*
 * Decides once at start whether the program runs from an installation or a build tree, and gives
 * the paths that follow from that. Detect stores the shared data folder in a function-local
 * static, and IsInstalled, ShippedPath and CatalogueFolder only read it, so Detect must run before
 * any of them. UserDataFolder picks the user's folder from environment variables, and
 * EnterUserDataFolder creates that folder and makes it the working directory.
 */
#include "InstallLayout.h"

#include <cerrno>
#include <cstring>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "UserFiles.h"

namespace {

const char* const kProgramFolder = "corda-zor";

// The installation's shared data folder; empty in a build tree.
wxString& SharedFolder()
{
    static wxString folder;
    return folder;
}

wxString EnvOrEmpty(const char* name)
{
    wxString value;
    if (!wxGetEnv(name, &value))
        return wxString();
    return value;
}

wxString SelfExecutable()
{
    char buf[PATH_MAX];
    // readlink writes no terminating null, so its returned length bounds the text; a failure gives
    // an empty path, which Detect takes as a build tree.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return wxString();
    return wxString::FromUTF8(buf, static_cast<size_t>(n));
}

} // namespace

namespace InstallLayout {

wxString UserDataFolder()
{
    // Taken as given, relative or not, unlike XDG_DATA_HOME below.
    const wxString workdir = EnvOrEmpty("CORDA_WORKDIR");
    if (!workdir.empty())
        return workdir;
    // A relative XDG_DATA_HOME is invalid and ignored, as the
    // XDG Base Directory rules ask.
    const wxString xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && wxFileName(xdg).IsAbsolute())
        return wxFileName(xdg, kProgramFolder).GetFullPath();
    const wxString home = EnvOrEmpty("HOME");
    if (home.empty())
        return wxString();
    // The folder name is the file part and .local and share are appended as directories:
    // HOME=/home/u gives /home/u/.local/share/corda-zor.
    wxFileName folder(home, kProgramFolder);
    folder.AppendDir(".local");
    folder.AppendDir("share");
    return folder.GetFullPath();
}

wxString SharedDataFolderOf(const wxString& executablePath)
{
    if (executablePath.empty())
        return wxString();
    // For /usr/bin/corda-zor the file name goes, then bin, and share and corda-zor are added,
    // giving /usr/share/corda-zor once Normalize resolves any dots.
    wxFileName shared(executablePath);
    shared.SetFullName(wxString());
    shared.RemoveLastDir();
    shared.AppendDir("share");
    shared.AppendDir(kProgramFolder);
    shared.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // Only a VeyOptions folder there makes it an installation; a bin folder without one counts as
    // a build tree.
    if (!wxFileName::DirExists(wxFileName(shared.GetPath(), "VeyOptions").GetFullPath()))
        return wxString();
    return shared.GetPath();
}

void Detect(const wxString& executablePath)
{
    SharedFolder() = SharedDataFolderOf(executablePath.empty() ? SelfExecutable() : executablePath);
}

bool IsInstalled()
{
    return !SharedFolder().empty();
}

wxString ShippedPath(const wxString& relative)
{
    if (!IsInstalled())
        return relative;
    return SharedFolder() + wxFILE_SEP_PATH + relative;
}

wxString CatalogueFolder()
{
    // Relative, so it is looked up in the working directory.
    if (!IsInstalled())
        return "Translation";
    // Dropping the corda-zor directory of the shared folder leaves <prefix>/share, to which locale
    // is added.
    wxFileName locale(SharedFolder(), wxString());
    locale.RemoveLastDir();
    locale.AppendDir("locale");
    return locale.GetPath();
}

bool EnterUserDataFolder(wxString& reason)
{
    const wxString folder = UserDataFolder();
    if (folder.empty()) {
        reason = wxTRANSLATE("Neither XDG_DATA_HOME nor HOME is set.");
        return false;
    }
    int error = 0;
    if (wxFileName::Exists(folder, wxFILE_EXISTS_SYMLINK) && !wxFileName::DirExists(folder)) {
        error = ENOTDIR;
    } else {
        // Cleared so that a failure that sets no errno falls back to ENOTDIR rather than a stale
        // code.
        errno = 0;
        if (!UserFiles::MakeFolder(folder))
            // EEXIST: something that is no folder stands where a parent should be.
            error = (errno && errno != EEXIST) ? errno : ENOTDIR;
        else if (::chdir(folder.fn_str()) != 0)
            error = errno;
    }
    // The reason is the system's message for the error code, not a text of the program's own.
    if (error)
        reason = wxString::FromUTF8(std::strerror(error));
    return error == 0;
}

} // namespace InstallLayout
