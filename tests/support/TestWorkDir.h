#pragma once
// A fresh working directory for one test: a temporary folder that holds copies
// of the shipped data folders (VeyOptions, Translation, Languages, CordaImages)
// from the staged build. The process changes into it for the lifetime of the
// object and returns to the previous directory afterwards; the folder is
// removed at the end.

#include <string>
#include <wx/string.h>

class TestWorkDir {
public:
    // withData false gives an empty folder. Throws std::runtime_error when
    // the folder cannot be made.
    explicit TestWorkDir(bool withData = true);
    ~TestWorkDir();
    TestWorkDir(const TestWorkDir&) = delete;
    TestWorkDir& operator=(const TestWorkDir&) = delete;

    const wxString& path() const { return m_path; }
    // Full path of a file inside the folder.
    wxString file(const wxString& relative) const;
    // Writes a file (creating folders) with the given bytes.
    bool write(const wxString& relative, const std::string& bytes) const;
    // Reads a whole file; empty when missing.
    std::string read(const wxString& relative) const;

private:
    wxString m_path;
    wxString m_previous;
};

// The whole file at path, as bytes; empty when it cannot be read.
std::string ReadFileBytes(const wxString& path);

// The staged data folder (build/stage) and the source tree.
wxString StageDir();
wxString SourceDir();
