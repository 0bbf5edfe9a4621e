// Fuzzes the PAD incident extractor. Input layout:
//   byte 0      bit 0: a 2 MiB PAD
//   bytes 1-6   the clock memory (write positions at bytes 2-3 and 4-5)
//   bytes 7-    the start of the memory image; the rest reads 0xFF
// The catalogue is the one the extractor's tests use (event codes in
// tests/core/PadImageBuilder.h). Every incident found is extracted and its
// displayed event list built.
//   fuzz_padimage fuzz/corpus/padimage -max_len=16384

#include "FuzzCatalogue.h"
#include "FuzzScratch.h"
#include "Incident.h"
#include "PADController.h"
#include "PadImageBuilder.h"
#include "VeyEventConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <wx/log.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    if (size < 7)
        return 0;
    const bool is2mb = data[0] & 1;
    static PADController pc(nullptr, FuzzCatalogue());
    pc.setMemoryImage(data + 7, size - 7);
    if (pc.fillIncidentListFromImage(data + 1, is2mb, nullptr) != 0)
        std::abort();
    const ArrayOfIncidentItems& items = pc.getList();
    const size_t eventArea = is2mb ? 256 : 128;
    for (size_t i = 0; i < items.size(); ++i) {
        Incident incident(FuzzCatalogue(), "fuzz");
        if (pc.fillIncidentFromImage(incident, static_cast<int>(i)) != 0)
            std::abort();
        // Nothing outside the image: at most the event area's records and the signal area's samples.
        if (incident.evtArray().size() > eventArea * 50 ||
            incident.ecgMemory().GetDataLen() != incident.icgMemory().GetDataLen() ||
            incident.ecgMemory().GetDataLen() > (is2mb ? 3840u : 1920u) * 256)
            std::abort();
        incident.fillEventList();
        items[i].getSerNumDateTimeRecordName();
    }
    return 0;
}
