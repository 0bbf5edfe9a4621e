// KVLPAD: memory download, erase and the folder of downloaded images.
//
// Fast download (the PAD acknowledges FAST_DOWNLOAD_CMD):
//   -> FAST_DOWNLOAD_CMD            <- ACK
//   <- 1,024 bytes (2 MiB PAD: two blocks of 1,024 bytes)
//   -> ACK
//   repeated 264 times (528 on a 2 MiB PAD): <- 3,968 bytes, -> ACK
//   1 MiB = 1,024 + 264 x 3,968; 2 MiB = 2 x 1,024 + 528 x 3,968.
// Older download (no ACK to FAST_DOWNLOAD_CMD within the read time-out):
//   -> DOWNLOAD_CMD                 (no ACK)
//   <- 256 bytes, -> ACK
//   repeated 2,730 times: <- 384 bytes, -> ACK
//   always 1 MiB = 256 + 2,730 x 384.
// Every block must arrive within the normal read time-out (975 ms). The
// blocks are the memory image in address order; the image file
// "tmp-bins/<serial>.bin" receives exactly the same bytes (folder 0700, file
// 0600: the memory holds patients' data).
//
// Erase:
//   -> ERASE_CMD; the PAD sends one ACK when its memory is blank. The link
//   waits for it in passes of 38 reads (76 on a 2 MiB PAD) of 500 ms each,
//   at most 8 passes.
#include "KVLPAD.h"

#include "PadProtocol.h"
#include "UserFiles.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <chrono>

const wxString KVLPAD::mstr_tmpDirName = "tmp-bins";

namespace {

constexpr size_t FAST_FIRST_BLOCK = 1024;
constexpr size_t FAST_BLOCK = 3968;
constexpr int FAST_BLOCKS_1MB = 264;
constexpr int FAST_BLOCKS_2MB = 528;
constexpr size_t OLD_FIRST_BLOCK = 256;
constexpr size_t OLD_BLOCK = 384;
constexpr int OLD_BLOCKS = 2730;

constexpr int ERASE_PASS_1MB = 38;
constexpr int ERASE_PASS_2MB = 76;
constexpr int ERASE_MAX_PASSES = 8;
constexpr unsigned ERASE_READ_TIMEOUT_MS = 500;

void showProgress(BasicUI::Progress* progress, int value)
{
    if (progress)
        progress->Update(value, wxString());
}

} // namespace

wxString KVLPAD::GetTmpDir()
{
    return mstr_tmpDirName;
}

void KVLPAD::CleanUp()
{
    const wxString dirName = GetTmpDir();
    if (!wxDirExists(dirName))
        return;
    {
        wxDir dir(dirName);
        if (dir.IsOpened()) {
            wxArrayString files;
            wxString name;
            for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
                 more = dir.GetNext(&name))
                files.Add(name);
            for (const wxString& f : files)
                wxRemoveFile(dirName + wxFILE_SEP_PATH + f);
        }
    }
    // A folder that still holds sub-folders or hidden files stays.
    wxLogNull quiet;
    wxRmdir(dirName);
}

bool KVLPAD::readBlock(unsigned char* buffer, size_t offset, size_t size, size_t limit, wxFile& file)
{
    if (offset > limit || size > limit - offset)
        return false;
    if (ReadBytes(buffer + offset, static_cast<int>(size), -1, 1500) != SUCCESS)
        return false;
    m_downloadedBytes += size;
    // A failed write does not stop the download, but the file is no longer
    // a copy of the image.
    if (!file.IsOpened() || file.Write(buffer + offset, size) != size)
        mb_imageFileComplete = false;
    return true;
}

bool KVLPAD::downloadFast(unsigned char* buffer, BasicUI::Progress* progress, bool is2mb, wxFile& file)
{
    const size_t limit = is2mb ? MEMORY_SIZE_2MB : MEMORY_SIZE_1MB;
    const int firstBlocks = is2mb ? 2 : 1;
    const int blocks = is2mb ? FAST_BLOCKS_2MB : FAST_BLOCKS_1MB;
    size_t pos = 0;
    for (int i = 0; i < firstBlocks; ++i) {
        if (!readBlock(buffer, pos, FAST_FIRST_BLOCK, limit, file))
            return false;
        pos += FAST_FIRST_BLOCK;
        ++m_progress;
        showProgress(progress, m_progress);
    }
    if (SendBytes(PadProtocol::ACK.data()) != SUCCESS)
        return false;
    for (int i = 0; i < blocks; ++i) {
        yieldToGui();
        if (!readBlock(buffer, pos, FAST_BLOCK, limit, file))
            return false;
        pos += FAST_BLOCK;
        if (SendBytes(PadProtocol::ACK.data()) != SUCCESS)
            return false;
        if (i % 13 == 0)
            m_progress += 5;
        showProgress(progress, m_progress);
    }
    return true;
}

bool KVLPAD::downloadOlder(unsigned char* buffer, BasicUI::Progress* progress, wxFile& file)
{
    const size_t limit = MEMORY_SIZE_1MB;
    if (SendBytes(PadProtocol::DOWNLOAD_CMD.data()) != SUCCESS)
        return false;
    if (!readBlock(buffer, 0, OLD_FIRST_BLOCK, limit, file))
        return false;
    size_t pos = OLD_FIRST_BLOCK;
    ++m_progress;
    showProgress(progress, m_progress);
    if (SendBytes(PadProtocol::ACK.data()) != SUCCESS)
        return false;
    for (int i = 0; i < OLD_BLOCKS; ++i) {
        yieldToGui();
        if (!readBlock(buffer, pos, OLD_BLOCK, limit, file))
            return false;
        pos += OLD_BLOCK;
        if (SendBytes(PadProtocol::ACK.data()) != SUCCESS)
            return false;
        if (i % 28 == 0)
            ++m_progress;
        showProgress(progress, m_progress);
    }
    return true;
}

bool KVLPAD::download(unsigned char* buffer, BasicUI::Progress* progress_dialog, bool is2mb)
{
    const Hold hold(*this); // the progress dialog lets events through between blocks
    forgetImage();
    if (!buffer)
        return false;
    const wxString dir = GetTmpDir();
    UserFiles::MakeFolder(dir);
    m_imageSerial = getSerialNumber();
    m_imageFileName = dir + wxFILE_SEP_PATH + m_imageSerial + ".bin";
    m_progress = 0;
    m_downloadedBytes = 0;
    const auto started = std::chrono::steady_clock::now();

    if (SendBytes(PadProtocol::FAST_DOWNLOAD_CMD.data()) != SUCCESS) {
        wxLogError("Download from PAD %s failed: the download command could not be sent (status %d)",
                   m_imageSerial, ftStatus);
        return false;
    }

    if (wxFileExists(m_imageFileName))
        wxRemoveFile(m_imageFileName);
    wxFile file;
    file.Create(m_imageFileName, true, wxS_IRUSR | wxS_IWUSR); // the patients' data: the user's only
    // Cleared by the first failed write; a file that could not be created
    // fails every write.
    mb_imageFileComplete = true;

    bool ok;
    const bool fast = checkForAck(-1, 1500);
    if (fast)
        ok = downloadFast(buffer, progress_dialog, is2mb, file);
    else
        ok = downloadOlder(buffer, progress_dialog, file);

    if (file.IsOpened() && !file.Close())
        mb_imageFileComplete = false;
    if (!ok)
        mb_imageFileComplete = false;

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const size_t expected = fast && is2mb ? MEMORY_SIZE_2MB : MEMORY_SIZE_1MB;
    const char* protocol = fast ? "fast" : "older";
    if (ok)
        wxLogMessage("Download from PAD %s: %s protocol, %zu bytes in %.1f s", m_imageSerial, protocol,
                     m_downloadedBytes, seconds);
    else
        wxLogError("Download from PAD %s failed after %zu of %zu bytes (%s protocol, %.1f s, status %d)",
                   m_imageSerial, m_downloadedBytes, expected, protocol, seconds, ftStatus);
    if (ok && !mb_imageFileComplete)
        wxLogError("The memory image file %s could not be written completely", m_imageFileName);
    return ok;
}

void KVLPAD::forgetImage()
{
    m_imageFileName.clear();
    m_imageSerial.clear();
    mb_imageFileComplete = false;
}

int KVLPAD::erase(bool is2mb)
{
    // Whatever happens now, the last download no longer describes the PAD.
    forgetImage();
    m_progress = 0;
    const int passLength = is2mb ? ERASE_PASS_2MB : ERASE_PASS_1MB;
    if (SendBytes(PadProtocol::ERASE_CMD.data()) != SUCCESS)
        return COMMS_FAIL;
    if (!setTimeouts(ERASE_READ_TIMEOUT_MS, WRITE_TIMEOUT_MS))
        return COMMS_FAIL;

    bool acknowledged = false;
    for (int pass = 0; pass < ERASE_MAX_PASSES && !acknowledged; ++pass) {
        // A pass runs to its end even after the acknowledgement, so that it
        // always moves the progress by the same amount.
        for (int j = 0; j < passLength; ++j) {
            if (j % 2 == 0)
                ++m_progress;
            if (j % 7 == 0)
                ++m_progress;
            yieldToGui();
            if (!commsGood()) {
                setTimeouts(READ_TIMEOUT_MS, WRITE_TIMEOUT_MS);
                return COMMS_FAIL;
            }
            if (checkForAck(-1, 1500))
                acknowledged = true;
            m_progress += 2;
        }
    }

    if (!setTimeouts(READ_TIMEOUT_MS, WRITE_TIMEOUT_MS))
        return COMMS_FAIL;
    return acknowledged ? SUCCESS : DEVICE_FAULT;
}

bool KVLPAD::Is2mbPad()
{
    unsigned char sector[CONFIG_SECTOR_SIZE];
    return getConfigSector(sector) == SUCCESS && sector[22] == 2;
}
