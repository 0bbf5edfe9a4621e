// Fuzzes the record cache reader. The input is split at its first byte 0x01
// (or its end): before it "cache.index", after it "cache.db". Both are read,
// looked up, changed through the workflows' operations and written back; the
// rewritten files must read back to the same records.
//   fuzz_cachedb fuzz/corpus/cachedb -max_len=8192

#include "FuzzScratch.h"
#include "IncidentCacheReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <wx/log.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0x01, size));
    const size_t indexSize = split ? static_cast<size_t>(split - data) : size;
    FuzzScratch::Put("cache.index", data, indexSize);
    FuzzScratch::Put("cache.db", split ? split + 1 : data + size, split ? size - indexSize - 1 : 0);

    const wxString where = wxString::FromUTF8(FuzzScratch::Folder().c_str());
    size_t records = 0;
    {
        IncidentCacheReader cache(where);
        const wxArrayString types = cache.getRecordTypeOptions();
        for (const wxString& type : types) {
            const wxString next = cache.getNextTypeNumber(type);
            cache.addRecord(CacheDBLineEntry("fuzz-" + next, next, "d", "s", "f", "b", "i", "n"));
        }
        if (!cache.getDBLines().empty()) {
            const wxString first = cache.getDBLines()[0].getName();
            if (cache.indexOf(first) != 0)
                std::abort();
            cache.deleteEntry(first);
        }
        cache.addNewRecordTypeName("Trial");
        if (cache.flushToFiles() != 1)
            std::abort();
        records = cache.getDBLines().size();
    }
    IncidentCacheReader again(where);
    if (again.getDBLines().size() != records)
        std::abort();
    return 0;
}
