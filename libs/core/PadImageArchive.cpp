// PAD BIN archive (<serial>_<n>.bin): a ZIP file of one stored entry,
// "log.bin", holding the memory image as downloaded (1 or 2 MiB of 512-byte
// sectors, see PADController.h), time-stamped with the moment of saving.
#include "PadImageArchive.h"

#include "AtomicFile.h"
#include "UserFiles.h"
#include "WorkFolderLock.h"

#include <vector>

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>
#include <wx/zipstrm.h>

namespace PadImageArchive {

const char* const Folder = "PAD BIN";

namespace {

bool readWholeFile(const wxString& path, std::vector<char>& bytes)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    bytes.resize(size_t(length));
    return file.Read(bytes.data(), bytes.size()) == bytes.size() && !file.Error();
}

Result failed(const wxString& why)
{
    Result result;
    result.message = why + "\n" + _("Cannot complete save all");
    return result;
}

} // namespace

bool WriteArchive(const wxString& image, const wxString& archive)
{
    std::vector<char> content;
    if (!readWholeFile(image, content))
        return false;
    // The archive is made in memory and written in one piece: the toolkit's
    // ZIP writer must never be left over a file stream that failed (it then
    // crashes flushing its compressor), and the file is replaced whole or
    // not at all.
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        if (!zip.PutNextEntry("log.bin", wxDateTime::Now()))
            return false;
        if (!content.empty())
            zip.Write(content.data(), content.size());
        if (!zip.IsOk() || !zip.CloseEntry() || !zip.Close())
            return false;
    }
    std::vector<char> bytes(size_t(memory.GetLength()));
    if (!bytes.empty() && memory.CopyTo(bytes.data(), bytes.size()) != bytes.size())
        return false;
    return AtomicFile::WriteWhole(archive, bytes.data(), bytes.size());
}

Result Save(const wxString& serial, const wxString& image, bool complete, int waitMs, const wxString& folder)
{
    wxLogMessage("Saving to PAD BIN");
    if (image.empty() || !wxFileName::FileExists(image)) {
        wxLogError("Save All failed: the downloaded memory image %s does not exist", image);
        return failed(wxString::Format(_("The file %s does not exist."), image));
    }
    if (!complete) {
        wxLogError("Memory image %s is incomplete", image);
        return failed(_("The memory image of the last download is incomplete."));
    }
    // The free name is chosen and taken while no other program can take it.
    WorkFolderLock lock(wxString(), waitMs);
    if (!lock.held())
        return failed(lock.busy() ? _("Another Corda ZOR window is changing the saved records at this moment.\nNothing has been changed. "
                                      "Please try again when it has finished.")
                                  : _("The working folder cannot be written to."));
    if (!UserFiles::MakeFolder(folder)) {
        wxLogError("Failed to create the folder %s", folder);
        return failed(wxString::Format(_("The folder %s cannot be created."), folder));
    }
    int n = 0;
    wxString name;
    do {
        name = wxString::Format("%s_%d.bin", serial, n++);
    } while (wxFileName::Exists(folder + wxFILE_SEP_PATH + name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
    const wxString archive = folder + wxFILE_SEP_PATH + name;
    if (!WriteArchive(image, archive)) {
        wxLogError("Save All failed: %s could not be written", archive);
        return failed(wxString::Format(_("The file %s could not be written."), name));
    }
    wxLogMessage("Save All: %s written from %s", archive, image);
    Result result;
    result.saved = true;
    result.name = name;
    result.message = wxString::Format(_("The file %s was saved in the PAD BIN folder."), name);
    return result;
}

} // namespace PadImageArchive
