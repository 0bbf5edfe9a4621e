// Fuzzes the "details.db" reader of record archives. The input is the text;
// every line read that the record cache could store is written again as a
// details line and must read back to the same fields.
//   fuzz_detailsdb fuzz/corpus/detailsdb -max_len=8192

#include "RecordDetails.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <wx/log.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    const std::vector<CacheDBLineEntry> lines = RecordDetails::parse(data, size);
    for (const CacheDBLineEntry& line : lines) {
        if (line.getName().empty())
            std::abort();
        if (line.hasUnstorableText())
            continue;
        const wxString formatted = RecordDetails::formatLine(line);
        const wxScopedCharBuffer text = formatted.utf8_str();
        const std::vector<CacheDBLineEntry> again =
            RecordDetails::parse(reinterpret_cast<const unsigned char*>(text.data()), text.length());
        if (again.size() != 1 || again[0].getLineString() != line.getLineString())
            std::abort();
    }
    return 0;
}
