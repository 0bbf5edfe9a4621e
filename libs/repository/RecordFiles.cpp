/*
 * Deletes a saved record's files: remove finds the header along the search path, deletes it and
 * then the other files in its folder, and removeIn deletes folder/record.EXT for each extension
 * given. Each file that exists and cannot be deleted is logged and added to notDeleted by full
 * path, while an absent file counts as done.
 */
#include "RecordFiles.h"

#include "WFDBWrapper.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

namespace {

bool removeOne(const wxString& path, wxArrayString& notDeleted)
{
    // NO_FOLLOW makes a dangling link count, so the link itself is unlinked rather than its
    // target.
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        return true;
    if (::unlink(path.fn_str()) == 0)
        return true;
    // Kept before the wx calls below, which may change errno.
    const int error = errno;
    wxFileName full(path);
    full.MakeAbsolute();
    wxLogError("Couldn't delete %s: %s", full.GetFullPath(), std::strerror(error));
    notDeleted.Add(full.GetFullPath());
    return false;
}

// Only a bare name: a record name from the cache never reaches outside its folder.
bool isBareName(const wxString& record)
{
    // A leading dot refuses both "." and ".." and hidden names.
    return !record.empty() && !record.StartsWith(".") && record.find_first_of("/\\") == wxString::npos;
}

} // namespace

bool RecordFiles::removeIn(const wxString& folder, const wxString& record,
                           std::initializer_list<const char*> extensions, wxArrayString& notDeleted)
{
    if (!isBareName(record)) {
        wxLogWarning("Not a record name: %s", record);
        // True because nothing failed, though nothing was deleted.
        return true;
    }
    bool ok = true;
    for (const char* extension : extensions)
        ok = removeOne(wxFileName(folder, record + "." + extension).GetFullPath(), notDeleted) && ok;
    return ok;
}

RecordFiles::Removal RecordFiles::remove(const wxString& record)
{
    Removal result;
    const wxString header = WFDBWrapper::findFilePath(WFDBWrapper::HEADER_EXT.Mid(1), record);
    if (header.empty()) {
        wxLogWarning("Couldn't find expected header file: %s", record);
        // Without a header, result.header stays empty and recordGone reports the record gone.
        removeIn(WFDBWrapper::REPOSITORY, record, {"dat", "evt", "au"}, result.notDeleted);
        return result;
    }
    result.header = header;
    // The header goes first: without it the record no longer exists.
    removeOne(header, result.notDeleted);
    removeIn(wxFileName(header).GetPath(), record, {"dat", "evt", "au"}, result.notDeleted);
    return result;
}
