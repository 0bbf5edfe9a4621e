// Fuzzes the event catalogue reader: the input becomes a catalogue file, is
// loaded, looked up and used to decode records.
//   fuzz_catalogue fuzz/corpus/catalogue -max_len=65536

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <wx/debug.h>
#include <wx/log.h>

#include "FuzzScratch.h"
#include "SectorEvent.h"
#include "VeyEvent.h"
#include "VeyEventConfig.h"

namespace {

// A toolkit assertion (for instance text it cannot encode) is a finding.
void abortOnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    static const bool handlerSet = (wxSetAssertHandler(abortOnAssert), true);
    (void)handlerSet;
    FuzzScratch::Put("catalogue.conf", data, size);

    VeyEventConfig config(FuzzScratch::Path("catalogue.conf"));
    if (!config.didInitialise())
        return 0;
    config.findEvent("EV_SYS_SHOCK");
    config.findSubEvent("errorModID", 1);
    config.getRevision().utf8_string();

    // Decode one record per event entry, with parameters taken from the input.
    size_t n = 0;
    while (const VeyEventCode* e = config.getNextEventCode()) {
        if (n++ > 64)
            break;
        int32_t param = size ? static_cast<int32_t>(data[n % size] * 0x01010101u) : 0;
        if (e->getType() == VeyEventCode::SUB_EVENT_ENTRY)
            param = static_cast<int32_t>(e->getCode());
        const VeyEvent ev(config, SectorEvent(static_cast<int32_t>(e->getCode()), param, 0));
        ev.getValue();
        ev.getDescription().utf8_string();
    }
    return 0;
}
