// KVLPAD: speech-chip erase and write.
//
// Erase:
//   -> ERASE_DS_CMD (automatic-shock PAD: ERASE_ASDS_CMD), no ACK
//   <- 1 byte verdict within the 60 s read time-out; bit 0 set: erase failed
// Write:
//   -> REPROGRAM_DS_CMD (automatic-shock PAD: REPROGRAM_ASDS_CMD)
//   <- ACK
//   -> length frame: bytes 0-3 image length in bytes (32-bit big-endian)
//   -> the image in file order, 64 bytes per frame, the last frame padded
//      with 0xFF; no ACK between frames
//   <- 6 bytes verdict: 0-3 count received (32-bit big-endian, not
//      examined), 4-5 the PAD's CRC-16/XMODEM of the image (big-endian),
//      which must equal the CRC of the file's bytes (not the filler)
#include "KVLPAD.h"

#include "ByteOrder.h"
#include "PadProtocol.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

const char* const PROGRAMMING_TEXT = wxTRANSLATE("Programming Speech Chip");
const char* const VERIFYING_TEXT = wxTRANSLATE("Verifying Speech Chip Data");
const char* const SUCCESS_TEXT = wxTRANSLATE("Success");
const char* const VERIFICATION_FAILED_TEXT = wxTRANSLATE("Verification Failed");

constexpr unsigned ERASE_DS_READ_TIMEOUT_MS = 60000;
constexpr int PROGRESS_START = 30;
constexpr int PROGRESS_VERIFY = 175;
constexpr int PROGRESS_END = 195;
constexpr int PROGRESS_STEPS = 80;
// Bytes of the image read at a time (a multiple of the frame size).
constexpr size_t READ_CHUNK = 64 * 1024;

void showProgress(BasicUI::Progress* progress, int value, const wxString& message = wxString())
{
    if (progress)
        progress->Update(value, message);
}

} // namespace

int KVLPAD::eraseDS(BasicUI::Progress*, bool auto_shock)
{
    BasicUI::BusyCursor busy;
    // The long read time-out stays in force for the write that follows.
    if (!setTimeouts(ERASE_DS_READ_TIMEOUT_MS, WRITE_TIMEOUT_MS))
        return COMMS_FAIL;
    const auto& command = auto_shock ? PadProtocol::ERASE_ASDS_CMD : PadProtocol::ERASE_DS_CMD;
    if (SendBytes(command.data()) != SUCCESS)
        return COMMS_FAIL;
    if (ReadBytes(dataRX.get(), 1, -1, 1500) != SUCCESS)
        return COMMS_FAIL;
    return (dataRX[0] & 0x01) ? ERASE_DS_FAILED : SUCCESS;
}

int KVLPAD::reprogramDS(const wxString& file_name, BasicUI::Progress* progress_dialog, bool auto_shock)
{
    const Hold hold(*this); // the progress dialog lets events through between frames
    wxFile file;
    {
        wxLogNull quiet; // the failure is logged below, once
        if (wxFileExists(file_name))
            file.Open(file_name, wxFile::read);
    }
    showProgress(progress_dialog, PROGRESS_START, wxGetTranslation(PROGRAMMING_TEXT));
    const wxFileOffset fileLength = file.IsOpened() ? file.Length() : wxInvalidOffset;
    if (fileLength == wxInvalidOffset || fileLength < 0 || fileLength > 0xFFFFFFFFLL) {
        wxLogError("%s", wxString("Error opening ") + file_name + "for Reading");
        return FILE_READ_ERROR;
    }
    const size_t length = static_cast<size_t>(fileLength);
    const size_t frames = length / PadProtocol::FRAME_SIZE;
    const size_t framesPerStep = frames / PROGRESS_STEPS;

    BasicUI::BusyCursor busy;
    const auto& command = auto_shock ? PadProtocol::REPROGRAM_ASDS_CMD : PadProtocol::REPROGRAM_DS_CMD;
    if (SendBytes(command.data()) != SUCCESS)
        return COMMS_FAIL;
    if (!checkForAck(-1, 1500))
        return COMMS_FAIL;
    showProgress(progress_dialog, PROGRESS_START);

    std::memset(dataTX, 0, sizeof dataTX);
    ByteOrder::write_u32be(dataTX, static_cast<uint32_t>(length));
    if (SendBytes(dataTX) != SUCCESS)
        return COMMS_FAIL;

    uint16_t crc = 0;
    size_t counted = 0;
    size_t sent = 0;
    size_t framesSinceStep = 0;
    int value = PROGRESS_START;
    // The file is read in large chunks and sent from memory a frame at a
    // time: one read per frame would cost a system call per 64 bytes.
    std::vector<unsigned char> chunk(READ_CHUNK);
    size_t chunkFill = 0, chunkPos = 0;
    while (sent < length) {
        if (chunkPos == chunkFill) {
            const ssize_t got = file.Read(chunk.data(), chunk.size());
            chunkFill = got > 0 ? static_cast<size_t>(got) : 0;
            chunkPos = 0;
        }
        const ssize_t k = static_cast<ssize_t>(std::min(PadProtocol::FRAME_SIZE, chunkFill - chunkPos));
        std::memcpy(dataTX, chunk.data() + chunkPos, static_cast<size_t>(k));
        chunkPos += static_cast<size_t>(k);
        if (k <= 0) {
            // The file ended early or could not be read: the PAD cannot get
            // the length it was promised.
            wxLogError("%s", wxString("Error reading ") + file_name);
            return FILE_READ_ERROR;
        }
        for (ssize_t i = 0; i < k && counted < length; ++i, ++counted)
            crc = PadProtocol::crc16_update(crc, dataTX[i]);
        std::memset(dataTX + k, 0xFF, PadProtocol::FRAME_SIZE - static_cast<size_t>(k));
        if (SendBytes(dataTX) != SUCCESS)
            return 0;
        sent += static_cast<size_t>(k);
        if (++framesSinceStep >= framesPerStep) {
            framesSinceStep = 0;
            showProgress(progress_dialog, ++value);
        }
    }
    file.Close();
    showProgress(progress_dialog, PROGRESS_VERIFY, wxGetTranslation(VERIFYING_TEXT));

    if (ReadBytes(dataRX.get(), 6, 100000, 25000) != SUCCESS)
        return COMMS_FAIL;
    if (ByteOrder::read_u16be(dataRX.get() + 4) == crc) {
        showProgress(progress_dialog, PROGRESS_END, wxGetTranslation(SUCCESS_TEXT));
        return SUCCESS;
    }
    showProgress(progress_dialog, PROGRESS_END, wxGetTranslation(VERIFICATION_FAILED_TEXT));
    return VERIFICATION_FAIL;
}
