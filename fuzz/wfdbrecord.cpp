// Fuzzes the WFDB record reader. The input is split at its first byte 0x01
// (or its end): before it the header "R.hea", after it the signal file
// "R.dat". The record is opened and read to its end; a record the reader
// accepts must then be written again and read back to the same samples.
//   fuzz_wfdbrecord fuzz/corpus/wfdbrecord -max_len=4096

#include "FuzzScratch.h"
#include "WFDBWrapper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/log.h>

namespace {
// The scratch folder, which is also the record search path.
const std::string& folder()
{
    static const bool searched = ::setenv("WFDB", FuzzScratch::Folder().c_str(), 1) == 0;
    (void)searched;
    return FuzzScratch::Folder();
}

// Every frame of the record R along the search path; false when it cannot be opened.
bool readAll(std::vector<std::vector<int>>& frames)
{
    WFDBWrapper w;
    const int nsig = w.openFile("R");
    if (nsig < 0)
        return false;
    if (nsig > WFDBWrapper::MAX_SIGNALS)
        std::abort();
    for (long i = 0; i < w.getNumSamples(); ++i) {
        if (w.readVec() < 1)
            return false;
        std::vector<int> frame;
        for (int s = 0; s < nsig; ++s)
            frame.push_back(w.getSample(s));
        frames.push_back(frame);
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0x01, size));
    const size_t headerSize = split ? static_cast<size_t>(split - data) : size;
    ::unlink((folder() + "/R.header").c_str());
    FuzzScratch::Put("R.hea", data, headerSize);
    FuzzScratch::Put("R.dat", split ? split + 1 : data + size, split ? size - headerSize - 1 : 0);

    std::vector<std::vector<int>> frames;
    if (!readAll(frames) || frames.empty() || frames[0].size() > 2)
        return 0;
    // Samples a record of ours can hold (0 to 255) are written and read back.
    for (const auto& frame : frames)
        for (int v : frame)
            if (v < 0 || v > 255)
                return 0;
    const wxString previous = wxGetCwd();
    wxSetWorkingDirectory(folder());
    {
        WFDBWrapper w;
        const int created = frames[0].size() == 1 ? w.CreateFileA("R", "R.dat", 127)
                                                   : w.CreateEIFile("R", "R.dat", 194.0276f, 127);
        if (created != 0)
            std::abort();
        for (const auto& frame : frames) {
            for (size_t s = 0; s < frame.size(); ++s)
                w.writeSample(static_cast<int>(s), frame[s]);
            w.flush();
        }
        if (!w.close("R"))
            std::abort();
    }
    wxSetWorkingDirectory(previous);
    std::vector<std::vector<int>> again;
    if (!readAll(again) || again.size() != frames.size())
        std::abort();
    // Steps beyond -128..127 are clipped on writing; without them the samples
    // come back exactly.
    bool exact = true;
    for (size_t i = 1; i < frames.size(); ++i)
        for (size_t s = 0; s < frames[i].size(); ++s)
            exact = exact && frames[i][s] - frames[i - 1][s] >= -128 && frames[i][s] - frames[i - 1][s] <= 127;
    if (exact && again != frames)
        std::abort();
    return 0;
}
