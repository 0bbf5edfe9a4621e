// Fuzzes the "details.db" reader of record archives. The input is the text;
// no more records than the bound are read, and every line read that the
// record cache could store is written again as a details line and must read
// back to the same fields (unless written longer than the bounds allow, as
// Latin-1 text grows in UTF-8).
//   fuzz_detailsdb fuzz/corpus/detailsdb -max_len=8192

#include "RecordDetails.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <wx/log.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    wxArrayString refused;
    const std::vector<CacheDBLineEntry> lines = RecordDetails::parse(data, size, refused);
    if (lines.size() + refused.size() > RecordDetails::MAX_LINES + 1)
        std::abort();
    for (const CacheDBLineEntry& line : lines) {
        if (line.getName().empty())
            std::abort();
        if (line.hasUnstorableText())
            continue;
        const wxString formatted = RecordDetails::formatLine(line);
        const wxScopedCharBuffer text = formatted.utf8_str();
        bool longer = text.length() > RecordDetails::MAX_LINE + 2;
        for (const wxString* field : {&line.getName(), &line.getRecType(), &line.getSurname(), &line.getForename(),
                                      &line.getDOB(), &line.getID(), &line.getDate(), &line.getBatSerNo()})
            longer = longer || field->utf8_str().length() > RecordDetails::MAX_FIELD;
        if (longer)
            continue;
        const std::vector<CacheDBLineEntry> again =
            RecordDetails::parse(reinterpret_cast<const unsigned char*>(text.data()), text.length());
        if (again.size() != 1 || again[0].getLineString() != line.getLineString())
            std::abort();
    }
    return 0;
}
