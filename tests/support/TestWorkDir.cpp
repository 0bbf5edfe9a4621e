/*
 * Makes a unique temporary folder with mkdtemp, optionally fills it with copies of the staged data
 * folders, and changes the process into it. The destructor changes back and removes the folder
 * recursively. file() builds paths inside the folder, and write and read both go through it.
 */
#include "TestWorkDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

// A missing source counts as success. Otherwise the target is made with its parents, subfolders
// are copied recursively and files one by one, and the first failure stops the copy.
bool copyTree(const wxString& from, const wxString& to)
{
    if (!wxDirExists(from))
        return true;
    if (!wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL))
        return false;
    wxDir dir(from);
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
        wxString src = from + "/" + name;
        wxString dst = to + "/" + name;
        if (wxDirExists(src)) {
            if (!copyTree(src, dst))
                return false;
        } else if (!wxCopyFile(src, dst)) {
            return false;
        }
    }
    return true;
}

} // namespace

wxString StageDir()
{
    return CORDA_STAGE_DIR;
}

wxString SourceDir()
{
    return CORDA_SOURCE_DIR;
}

TestWorkDir::TestWorkDir(bool withData)
{
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated buffer rather
    // than the string's own data.
    std::string tmpl = (wxFileName::GetTempDir() + "/corda-test-XXXXXX").ToStdString();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // Without its own folder a test would work in (and clean up) whatever
    // folder it was started in: that is a failure, never a silent fall-back.
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("cannot make a test folder " + tmpl + ": " + std::strerror(errno));
    m_path = buf.data();
    if (withData) {
        for (const char* folder : {"VeyOptions", "Translation", "Languages", "CordaImages"})
            copyTree(StageDir() + "/" + folder, m_path + "/" + folder);
    }
    // The previous directory is recorded only after a successful mkdtemp, so a throwing
    // constructor never changes the working directory.
    m_previous = wxGetCwd();
    wxSetWorkingDirectory(m_path);
}

TestWorkDir::~TestWorkDir()
{
    // The process leaves the folder before removing it, so it is never working inside a deleted
    // directory.
    wxSetWorkingDirectory(m_previous);
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TestWorkDir::file(const wxString& relative) const
{
    return m_path + "/" + relative;
}

bool TestWorkDir::write(const wxString& relative, const std::string& bytes) const
{
    wxFileName name(file(relative));
    // The result of Mkdir is not checked; a folder that could not be made shows up as a failed
    // stream, which is what gets returned.
    wxFileName::Mkdir(name.GetPath(), 0777, wxPATH_MKDIR_FULL);
    std::ofstream out(name.GetFullPath().ToStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

std::string TestWorkDir::read(const wxString& relative) const
{
    return ReadFileBytes(file(relative));
}

std::string ReadFileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
