// Arbitrary pages from the maker's web server: the published version is
// looked for between its markers and compared with our own, in both orders.
// A toolkit assertion counts as a crash.
//   fuzz_update fuzz/corpus/update -max_len=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <wx/debug.h>
#include <wx/init.h>

#include "Update.h"

namespace {

void crashOnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

struct Toolkit {
    Toolkit()
    {
        wxInitialize();
        wxSetAssertHandler(crashOnAssert);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Toolkit toolkit;
    const std::string page(reinterpret_cast<const char*>(data), size);
    const wxString published = Update::FindPublishedVersion(page);
    Update::IsVersionHigher(published, "1.3.0");
    Update::IsVersionHigher("1.3.0", published);
    return 0;
}
