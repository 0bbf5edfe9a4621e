// Save All: it archives the image of the download the list shows, and a disk
// that refuses the archive costs a message, never the program or a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "KVLPAD.h"
#include "PADController.h"
#include "PadWindowFixture.h"

namespace {

using PadSaveAll = PadWindowFixture;

// The content of the one entry "log.bin" of a Save All archive; empty when
// the file is no such archive.
std::vector<unsigned char> archivedImage(const wxString& path)
{
    wxFFileInputStream file(path);
    if (!file.IsOk())
        return {};
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    if (!entry || entry->GetName() != "log.bin")
        return {};
    std::vector<unsigned char> content(KVLPAD::MEMORY_SIZE_2MB + 1);
    zip.Read(content.data(), content.size());
    content.resize(zip.LastRead());
    if (std::unique_ptr<wxZipEntry>(zip.GetNextEntry()))
        return {};
    return content;
}

// The names in a folder, hidden ones too.
std::vector<wxString> filesIn(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// While it lives, files of this process cannot grow beyond `bytes`: a write
// past that fails (EFBIG) as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = std::min(bytes, m_previous.rlim_max);
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

const wxString kSaved = " was saved in the PAD BIN folder.";

} // namespace

// The disk refuses the archive: a message, no archive and no temporary file
// left behind; the next Save All works and takes the name that was refused.
TEST_F(PadSaveAll, FullDiskIsAMessage)
{
    PadSimOptions options = EmulatedPad::demoOptions();
    options.serial = "12345678";
    start(options);
    download();
    wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button), ExpectBox("Save All Complete", "The file 12345678_0.bin" + kSaved));
    const unsigned long long archiveSize = wxFileName::GetSize("PAD BIN/12345678_0.bin").GetValue();
    ASSERT_GT(archiveSize, 4096u);

    // Room for nothing (a disk filled before Save All), and for half an archive.
    for (unsigned long long room : {0ull, archiveSize / 2}) {
        {
            FileSizeLimit full(room);
            ASSERT_TRUE(full.ok());
            wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button),
                          ExpectBox("File Error", "The file 12345678_1.bin could not be written.\nCannot complete save all"));
        }
        EXPECT_EQ(filesIn("PAD BIN"), std::vector<wxString>{"12345678_0.bin"}) << room;
    }

    wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button), ExpectBox("Save All Complete", "The file 12345678_1.bin" + kSaved));
    EXPECT_EQ(archivedImage("PAD BIN/12345678_1.bin"), pad->device().memory());
}

// The archive holds the image of the download the list shows, named by the
// serial number read for that download, even when the PAD no longer gives its
// serial number and another PAD's image lies beside it.
TEST_F(PadSaveAll, ArchivesTheListedDownload)
{
    start();
    // An earlier PAD whose serial number could not be read left its image.
    const std::vector<unsigned char> earlier(KVLPAD::MEMORY_SIZE_1MB, 0x5A);
    ASSERT_TRUE(env->dir().write("tmp-bins/Unknown.bin", std::string(earlier.begin(), earlier.end())));
    download();
    const std::vector<unsigned char> memory = pad->device().memory();

    PadFaults noSerial;
    noSerial.serialDigitsFF = true;
    pad->device().setFaults(noSerial);
    wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button), ExpectBox("Save All Complete", "The file 31415926_0.bin" + kSaved));
    EXPECT_EQ(archivedImage("PAD BIN/31415926_0.bin"), memory);

    // A new download replaces it: this one could not read the serial number.
    frame->getPadController()->SetForceDownload(true);
    click(Frame::ID_Download_Button);
    ASSERT_EQ(frame->getIncidentList()->GetItemCount(), 4);
    pad->device().setFaults(PadFaults());
    wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button), ExpectBox("Save All Complete", "The file Unknown_0.bin" + kSaved));
    EXPECT_EQ(archivedImage("PAD BIN/Unknown_0.bin"), memory);
    EXPECT_EQ(filesIn("PAD BIN"), (std::vector<wxString>{"31415926_0.bin", "Unknown_0.bin"}));
}
