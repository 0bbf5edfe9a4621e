/*
 * Reads the files of a saved record for an archive, judging each path with stat before any open so
 * that a missing file, a folder, a pipe, a device, any other non-regular kind or a file over its
 * byte bound is refused unread. Read turns one path into a Problem and fills bytes only on
 * success, Describe turns a Problem into a translated sentence, and ReadRecord runs Read over the
 * header and the three files beside it. ReadRecord gathers every problem rather than stopping at
 * the first, then returns either all the files or none.
 */
#include "RecordFileCheck.h"

#include "Incident.h"
#include "RecordBounds.h"
#include "UserFiles.h"
#include "WFDBWrapper.h"

#include <cerrno>
#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace RecordFileCheck {

Problem Read(const wxString& path, uint64_t maxBytes, std::string& bytes)
{
    // Cleared first, so a refused file never leaves bytes from an earlier call behind.
    bytes.clear();
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Problem::MISSING : Problem::UNREADABLE;
    if (S_ISDIR(st.st_mode))
        return Problem::FOLDER;
    if (S_ISFIFO(st.st_mode))
        return Problem::FIFO;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Problem::DEVICE;
    if (!S_ISREG(st.st_mode))
        return Problem::OTHER_KIND;
    // Checked before opening, so an over-large file costs no read at all.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return Problem::TOO_LARGE;
    bool truncated = false;
    // Opened without waiting, and only if it is still a regular file.
    if (!UserFiles::ReadRegular(path, static_cast<size_t>(maxBytes), bytes, &truncated))
        return Problem::UNREADABLE;
    // A file that grew past maxBytes between stat and the read comes back truncated and is still
    // refused as too large.
    return truncated ? Problem::TOO_LARGE : Problem::NONE;
}

wxString Describe(Problem problem, const wxString& fileName, uint64_t maxBytes)
{
    switch (problem) {
    case Problem::NONE:
        break;
    case Problem::MISSING:
        return wxString::Format(_("%s is missing"), fileName);
    case Problem::FOLDER:
        return wxString::Format(_("%s is a folder, not a file"), fileName);
    case Problem::FIFO:
        return wxString::Format(_("%s is a named pipe, not a file"), fileName);
    case Problem::DEVICE:
        return wxString::Format(_("%s is a device, not a file"), fileName);
    case Problem::OTHER_KIND:
        return wxString::Format(_("%s is not a regular file"), fileName);
    case Problem::UNREADABLE:
        return wxString::Format(_("%s cannot be read"), fileName);
    case Problem::TOO_LARGE:
        return wxString::Format(_("%s is larger than a record's file can be (at most %s)"), fileName,
                                wxFileName::GetHumanReadableSize(wxULongLong(maxBytes)));
    }
    // Reached for NONE, giving an empty sentence.
    return wxString();
}

bool ReadRecord(const wxString& record, std::vector<File>& files, wxString& why)
{
    files.clear();
    wxArrayString problems;
    // Files are appended in call order, so the list follows header, R.dat, R.evt, R.au; an
    // optional file is excused only when missing, and any other problem with it still refuses the
    // record.
    const auto check = [&](const wxString& path, const wxString& entry, uint64_t bound, bool optional) {
        File file{entry, std::string()};
        const Problem problem = Read(path, bound, file.bytes);
        if (problem == Problem::NONE)
            files.push_back(std::move(file));
        else if (!(optional && problem == Problem::MISSING)) {
            // Indexed by the Problem's value, so this list must keep the enumerators' order; the
            // log gets these English words, the user the translated Describe text.
            static const char* const kinds[] = {"",       "missing",    "a folder", "a FIFO",
                                                "a device", "not a file", "unreadable", "too large"};
            wxLogError("Record file %s cannot go into an archive: %s", path, kinds[int(problem)]);
            problems.Add(Describe(problem, wxFileName(path).GetFullName(), bound));
        }
    };

    // The archive entry always takes HEADER_EXT, even when the header on disk was found under the
    // other extension.
    const wxString headerEntry = record + WFDBWrapper::HEADER_EXT;
    // The header is looked for as the program opens records (R.header or R.hea
    // along the search path); one that is there but no file is named as it is.
    wxString header = WFDBWrapper::findFilePath(WFDBWrapper::HEADER_EXT.Mid(1), record);
    // The expected path in REPOSITORY lets check report the header as missing under its own name.
    if (header.empty()) {
        wxLogWarning("Couldn't find expected header file: " + record);
        header = wxFileName(WFDBWrapper::REPOSITORY, headerEntry).GetFullPath();
    }
    check(header, headerEntry, RecordBounds::HEADER_FILE, false);
    // The other files are looked for in the header's folder, wherever the search path found it.
    const wxString folder = wxFileName(header).GetPath();
    const struct {
        wxString ext;
        uint64_t bound;
        bool optional;
    } others[] = {{WFDBWrapper::SIG_EXT, RecordBounds::SIGNAL_FILE, false},
                  {Incident::EVENT_EXT, RecordBounds::EVENT_FILE, false},
                  {Incident::AUDIO_AU_EXT, RecordBounds::AUDIO_FILE, true}};
    for (const auto& other : others)
        check(wxFileName(folder, record + other.ext).GetFullPath(), record + other.ext, other.bound, other.optional);

    // On failure the problems are joined with "; ", e.g. "R.dat is missing; R.evt cannot be read".
    if (problems.empty())
        return true;
    // Emptied so a caller never gets the files that did read from a record that cannot travel
    // whole.
    files.clear();
    why.clear();
    for (const wxString& problem : problems)
        why += (why.empty() ? "" : "; ") + problem;
    return false;
}

} // namespace RecordFileCheck
