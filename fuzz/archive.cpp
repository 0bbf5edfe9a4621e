// Fuzzes the record archive reader. The input is an archive file; it is
// opened, every entry is judged by its stored name and kind, read within
// small bounds, gathered into records that are upgraded as an import does
// (nothing is written to a repository) and judged as the repository reader
// would read them, and "details.db" is read. A read must never return more
// bytes than the bounds allow.
//   fuzz_archive fuzz/corpus/archive -max_len=65536

#include "ArchiveReader.h"
#include "ArchivedRecord.h"
#include "FuzzScratch.h"
#include "RecordDetails.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <wx/log.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    FuzzScratch::Put("input.zor", data, size);

    ArchiveLimits limits;
    limits.maxEntrySize = 256 * 1024;
    limits.maxTotalSize = 1024 * 1024;
    ArchiveReader reader(limits);
    if (reader.open(wxString::FromUTF8(FuzzScratch::Path("input.zor").c_str())) != ArchiveReader::OPENED)
        return 0;
    std::map<wxString, ArchivedRecord> records;
    uint64_t total = 0;
    for (size_t i = 0; i < reader.count(); ++i) {
        wxString record, ext;
        const wxString name = reader.name(i);
        ArchivedRecord::shownName(reader.entry(i).rawName);
        if (!ArchivedRecord::entryRefusal(reader.entry(i), name, record, ext).empty())
            continue;
        std::vector<unsigned char> bytes;
        const ArchiveReader::ReadResult read = reader.read(i, bytes);
        if (bytes.size() > limits.maxEntrySize || (read != ArchiveReader::READ_OK && !bytes.empty()))
            std::abort();
        total += bytes.size();
        if (total > limits.maxTotalSize)
            std::abort();
        if (read == ArchiveReader::TOO_LARGE)
            break;
        if (ext.empty()) {
            RecordDetails::parse(bytes.data(), bytes.size());
        } else {
            ArchivedRecord& r = records[record];
            r.name = record;
            r.files[ext].swap(bytes);
        }
    }
    for (auto& r : records) {
        wxString why;
        if (r.second.upgrade(why)) {
            const auto evt = r.second.files.find("evt");
            if (evt != r.second.files.end() && ArchivedRecord::isOldEventFile(evt->second) && evt->second.size() % 500 != 0)
                std::abort();
            if (r.second.readable(why) && (evt == r.second.files.end() || evt->second.size() % 10 != 0))
                std::abort();
        }
    }
    return 0;
}
