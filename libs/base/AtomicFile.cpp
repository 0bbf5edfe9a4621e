#include "AtomicFile.h"

#include "UserFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

void AtomicFile::SyncFolder(const wxString& folder)
{
    int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

AtomicFile::AtomicFile(const wxString& path) : m_path(path)
{
    wxFileName target(path);
    wxString folder = target.GetPath();
    if (folder.empty())
        folder = ".";
    wxString pattern = folder + wxFILE_SEP_PATH + "." + target.GetFullName() + ".XXXXXX";
    const wxCharBuffer encoded = pattern.fn_str();
    std::vector<char> name(encoded.data(), encoded.data() + encoded.length() + 1);
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        wxLogError("Cannot create a temporary file beside %s", path);
        return;
    }
    // mkstemp creates the file 0600 less the umask; make it exactly that.
    ::fchmod(fd, UserFiles::FILE_MODE);
    // Held until the file is renamed or removed: RemoveLeftovers in another
    // process leaves a temporary alone while its writer lives.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_tempPath = wxString(name.data(), wxConvFile);
    m_file.Attach(fd);
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Write(const void* data, size_t length)
{
    if (!m_file.IsOpened() || m_failed)
        return false;
    if (m_stream)
        m_stream->Sync();
    if (length != 0 && m_file.Write(data, length) != length)
        m_failed = true;
    return !m_failed;
}

bool AtomicFile::Write(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Write(utf8.data(), utf8.length());
}

wxFileOutputStream& AtomicFile::Stream()
{
    if (!m_stream)
        m_stream = std::make_unique<wxFileOutputStream>(m_file);
    return *m_stream;
}

bool AtomicFile::Commit()
{
    if (!m_file.IsOpened())
        return false;
    if (m_stream) {
        m_stream->Sync();
        if (!m_stream->IsOk())
            m_failed = true;
        m_stream.reset();
    }
    if (!m_failed && ::fsync(m_file.fd()) != 0)
        m_failed = true;
    if (m_failed) {
        Discard();
        return false;
    }
    // Renamed while still open, so the lock on the temporary is held until
    // it has its final name.
    if (::rename(m_tempPath.fn_str(), m_path.fn_str()) != 0) {
        wxLogError("Cannot replace %s", m_path);
        Discard();
        return false;
    }
    m_tempPath.clear();
    m_file.Close();
    wxString folder = wxFileName(m_path).GetPath();
    SyncFolder(folder.empty() ? wxString(".") : folder);
    return true;
}

void AtomicFile::Discard()
{
    m_stream.reset();
    if (m_file.IsOpened())
        m_file.Close();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.fn_str());
        m_tempPath.clear();
    }
}

bool AtomicFile::WriteWhole(const wxString& path, const void* data, size_t length)
{
    AtomicFile file(path);
    return file.IsOpened() && file.Write(data, length) && file.Commit();
}

bool AtomicFile::IsTemporaryName(const wxString& name)
{
    // "." + at least one character + "." + six of mkstemp's letters and digits.
    const size_t n = name.length();
    if (n < 9 || name[0] != '.' || name[n - 7] != '.')
        return false;
    for (size_t i = n - 6; i < n; ++i) {
        const wxUniChar c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int AtomicFile::RemoveLeftovers(const wxString& folder)
{
    if (!wxDirExists(folder))
        return 0;
    // The names are read as they are, without a look at each entry: a
    // repository of many records holds hundreds of thousands of files, and
    // only hidden names can be temporaries.
    wxArrayString names;
    {
        DIR* dir = ::opendir(folder.fn_str());
        if (!dir)
            return 0;
        while (const struct dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                continue;
            const wxString name(entry->d_name, wxConvFile);
            if (IsTemporaryName(name))
                names.Add(name);
        }
        ::closedir(dir);
    }
    int removed = 0;
    for (const wxString& name : names) {
        const wxString path = folder + wxFILE_SEP_PATH + name;
        // Only plain files; a temporary whose writer still lives is locked by
        // it: not a leftover.
        if (UserFiles::RemoveIfUnlocked(path)) {
            wxLogMessage("Removed %s, left over from an interrupted write", path);
            ++removed;
        }
    }
    return removed;
}
