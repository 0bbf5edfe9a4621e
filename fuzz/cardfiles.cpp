// Fuzzes the memory-card extractor on arbitrary card files. Input layout:
//   bytes 0-1   length of config.dat (big-endian, at most the bytes left)
//   bytes 2-3   length of events.dat (big-endian, at most the bytes left)
//   then        config.dat, events.dat, and the rest is data.dat
// The three files are written into a scratch folder; the card is listed,
// every incident found (at most 64) is read (one that fails must leave the
// incident empty), and the pads and battery
// evaluations run, and config.dat is decoded as the PDU Configuration view
// does. The catalogue is the shipped English one.
//   fuzz_cardfiles fuzz/corpus/cardfiles -max_len=65536

#include "FATController.h"
#include "FuzzScratch.h"
#include "Incident.h"
#include "PDUConfig.h"
#include "VeyEventConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <wx/log.h>

namespace {
const VeyEventConfig& catalogue()
{
    static std::unique_ptr<VeyEventConfig> codes = [] {
        auto loaded = std::make_unique<VeyEventConfig>(wxString(CORDA_SOURCE_DIR "/data/VeyOptions/en_veyoptions.conf"));
        if (!loaded->didInitialise())
            std::abort();
        return loaded;
    }();
    return *codes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    if (size < 4)
        return 0;
    size_t left = size - 4;
    const size_t configLength = std::min<size_t>((size_t(data[0]) << 8) | data[1], left);
    left -= configLength;
    const size_t eventsLength = std::min<size_t>((size_t(data[2]) << 8) | data[3], left);
    const uint8_t* p = data + 4;
    FuzzScratch::Put("config.dat", p, configLength);
    FuzzScratch::Put("events.dat", p + configLength, eventsLength);
    FuzzScratch::Put("data.dat", p + configLength + eventsLength, size - 4 - configLength - eventsLength);

    const wxString drive(FuzzScratch::Folder());
    FATController fc(catalogue());
    if (fc.fillCRIncidentList(drive) == 0 || !fc.getList().empty()) {
        const int n = std::min<int>(static_cast<int>(fc.getList().size()), 64);
        for (int i = 0; i < n; ++i) {
            Incident incident(catalogue(), "fuzz");
            // A read that does not succeed leaves nothing to show or save.
            if (fc.fillCRIncident(incident, i, drive) != 0 &&
                (incident.ecgMemory().GetDataLen() != 0 || !incident.evtArray().empty()))
                std::abort();
        }
    }
    fc.SearchForPadsOn(drive);
    fc.getPercentageUsed(drive);
    std::vector<unsigned char> config;
    if (PDUConfig::readConfig(FATController::cardFile(drive, "config.dat"), config)) {
        const PDUConfig::Fields f = PDUConfig::decode(config);
        PDUConfig::softwareVersionText(f.swMajor, f.swMinor, f.swRelease);
        PDUConfig::languageText(f.language);
        if (f.madeMonth && f.madeYear) {
            int month = 0, year = 0;
            PDUConfig::expiryMonthYear(*f.madeMonth, *f.madeYear, month, year);
            PDUConfig::expiryDateText(1, month, year);
        }
    }
    return 0;
}
