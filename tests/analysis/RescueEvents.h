#pragma once
// The event-derived summary that the analysis takes beside the signals,
// made from a pads-on time and shock times with the shipped catalogue.

#include <memory>
#include <vector>

#include <wx/log.h>

#include "RescueSummary.h"
#include "SectorEvent.h"
#include "TestWorkDir.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

inline const VeyEventConfig& ShippedCatalogue()
{
    static const std::unique_ptr<VeyEventConfig> codes = [] {
        wxLogNull quiet;
        return std::make_unique<VeyEventConfig>(SourceDir() + "/data/VeyOptions/en_veyoptions.conf");
    }();
    return *codes;
}

// padsOn < 0: no pads-on event. Times in samples.
inline RescueSummary RescueEvents(int padsOn, const std::vector<int>& shocks, int signalSamples)
{
    const VeyEventConfig& codes = ShippedCatalogue();
    auto code = [&](const char* mnemonic) {
        const VeyEventCode* entry = codes.findEvent(wxString(mnemonic));
        return entry ? static_cast<int>(entry->getCode()) : 0;
    };
    ArrayOfSectorEvents raw;
    if (padsOn >= 0)
        raw.push_back(SectorEvent(code("EV_PADS_ON"), 0, padsOn));
    for (int s : shocks) {
        raw.push_back(SectorEvent(code("EV_SYS_SHOCK"), 0, s));
        raw.push_back(SectorEvent(code("EV_SHOCK_ENERGY_DELIVERED"), 150, s + 1));
    }
    return RescueSummary(RescueSummary::decode(codes, raw), signalSamples);
}
