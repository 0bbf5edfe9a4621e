/*
 * Builds AU files from unsigned 8-bit device samples and writes them, either from samples in
 * memory or from a headerless ".spk" file that is then replaced. encode lays out the seven
 * big-endian header words and shifts each sample into signed form. The local writeAU encodes and
 * writes through wxFile, and reports success only when the write, flush and close all succeed.
 * Both public entry points log an error and return -1 on any failure, or 1 on success.
 */
#include "AUWrite.h"

#include "ByteOrder.h"

#include <vector>
#include <wx/file.h>
#include <wx/log.h>

bool AUWrite::encode(const unsigned char* samples, size_t count, std::vector<unsigned char>& bytes)
{
    // The data size field holds 32 bits, so a count it cannot hold is refused rather than cut
    // short.
    if (count > 0xFFFFFFFFu)
        return false;
    bytes.assign(AU_HEADER_SIZE + count, 0);
    unsigned char* p = bytes.data();
    // The seven words fill the 28-byte header in order: magic, data offset 28, data size, encoding
    // 2, rate 4096, one channel and a zero annotation word.
    const uint32_t header[7] = {0x2E736E64u, AU_HEADER_SIZE, static_cast<uint32_t>(count), 2u, AU_SAMPLE_RATE, 1u, 0u};
    for (int i = 0; i < 7; ++i)
        ByteOrder::write_u32be(p + 4 * i, header[i]);
    for (size_t i = 0; i < count; ++i)
        p[AU_HEADER_SIZE + i] = static_cast<unsigned char>(samples[i] + 128u);
    return true;
}

namespace {
bool writeAU(const wxString& path, const unsigned char* samples, size_t count)
{
    std::vector<unsigned char> bytes;
    if (!AUWrite::encode(samples, count, bytes))
        return false;

    wxFile file;
    if (!file.Create(path, true) || !file.IsOpened())
        return false;
    // All three results are taken before they are combined, so the file is flushed and closed even
    // when the write came up short.
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    const bool flushed = file.Flush();
    const bool closed = file.Close();
    return written && flushed && closed;
}
} // namespace

int AUWrite::createAUFile(const wxFileName& target, const wxMemoryBuffer& samples)
{
    const wxString path = target.GetFullPath();
    if (!writeAU(path, static_cast<const unsigned char*>(samples.GetData()), samples.GetDataLen())) {
        wxLogError("Could not write audio file %s", path);
        return -1;
    }
    return 1;
}

int AUWrite::convertToAUFile(const wxFileName& spkFile)
{
    const wxString spkPath = spkFile.GetFullPath();
    wxFile in;
    if (!wxFileName::FileExists(spkPath) || !in.Open(spkPath, wxFile::read)) {
        wxLogError("Could not read audio file %s", spkPath);
        return -1;
    }
    const wxFileOffset length = in.Length();
    if (length < 0) {
        wxLogError("Could not read audio file %s", spkPath);
        return -1;
    }
    std::vector<unsigned char> samples(static_cast<size_t>(length));
    // An empty ".spk" file skips the read and gives an AU file holding only its header.
    if (length > 0 && in.Read(samples.data(), samples.size()) != static_cast<ssize_t>(samples.size())) {
        wxLogError("Could not read audio file %s", spkPath);
        return -1;
    }
    in.Close();

    wxFileName au(spkFile);
    au.SetExt("au");
    if (!writeAU(au.GetFullPath(), samples.data(), samples.size())) {
        wxLogError("Could not write audio file %s", au.GetFullPath());
        return -1;
    }
    // The old file is deleted only after the AU file is written, and not when both names are the
    // same (an input already named ".au"), since that would delete the file just written.
    if (au.GetFullPath() != spkPath)
        wxRemoveFile(spkPath);
    return 1;
}
