// The test PAD's event catalogue, written to the harness's scratch folder and
// loaded once; the harness stops at once when it cannot be loaded.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzScratch.h"
#include "PadImageBuilder.h"
#include "VeyEventConfig.h"

inline const VeyEventConfig& FuzzCatalogue()
{
    static std::unique_ptr<VeyEventConfig> codes = [] {
        const std::string text = PadImage::TestCatalogue();
        FuzzScratch::Put("catalogue.conf", reinterpret_cast<const uint8_t*>(text.data()), text.size());
        auto loaded = std::make_unique<VeyEventConfig>(wxString(FuzzScratch::Path("catalogue.conf")));
        if (!loaded->didInitialise())
            std::abort();
        return loaded;
    }();
    return *codes;
}
