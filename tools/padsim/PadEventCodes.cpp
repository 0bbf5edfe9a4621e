/*
 * Reads an event catalogue and keeps the numeric code of each type-1 entry by mnemonic, then fills
 * the named fields from that map. load fails on the first required mnemonic it cannot find, while
 * optional ones simply stay -1. findCatalogue returns the first existing file from a fixed list of
 * candidate paths, or an empty string.
 */
#include "PadEventCodes.h"

#include "VeyEventConfig.h"

#include <cstdlib>
#include <wx/filename.h>
#include <wx/log.h>

bool PadEventCodes::load(const std::string& path, std::string& error)
{
    // Silences wxWidgets log output while this object lives, so a bad file surfaces only through
    // the returned error.
    wxLogNull quiet;
    VeyEventConfig catalogue(wxString::FromUTF8(path.c_str()));
    if (!catalogue.didInitialise()) {
        error = "cannot load the event catalogue " + path;
        return false;
    }
    // Clears earlier codes so a reload starts fresh; the catalogue's iteration index is reset
    // before walking its list.
    all.clear();
    catalogue.resetEventCodeListIndex();
    while (const VeyEventCode* e = catalogue.getNextEventCode()) {
        // Only type 1 entries are taken as event codes; all other entries are skipped.
        if (e->getType() != 1)
            continue;
        std::string name = e->getMnemonic().utf8_string();
        if (all.find(name) == all.end()) // the first entry wins, as in the application's lookups
            all[name] = static_cast<int>(e->getCode());
    }

    struct Required {
        const char* name;
        int* slot;
    };
    const Required required[] = {
        {"EV_START_UP_YEAR", &startUpYear},   {"EV_START_UP_SECOND", &startUpSecond},
        {"EV_AUTOSTART", &autoStart},         {"EV_START_UP_ECG_SECTOR", &startUpEcgSector},
        {"EV_BASIC_ST_PASSED", &basicSelfTestPassed},
        {"EV_SN_1", &serial[0]}, {"EV_SN_2", &serial[1]}, {"EV_SN_3", &serial[2]}, {"EV_SN_4", &serial[3]},
        {"EV_SN_5", &serial[4]}, {"EV_SN_6", &serial[5]}, {"EV_SN_7", &serial[6]}, {"EV_SN_8", &serial[7]},
    };
    // Checked in table order: the error names the first missing mnemonic, and the slots before it
    // are already assigned.
    for (const auto& r : required) {
        *r.slot = code(r.name);
        if (*r.slot < 0) {
            error = std::string("the event catalogue lacks ") + r.name + ": " + path;
            return false;
        }
    }
    // A mnemonic absent from the catalogue leaves -1 here without failing the load.
    startUpMonth = code("EV_START_UP_MONTH");
    startUpDay = code("EV_START_UP_DAY");
    startUpDayOfWeek = code("EV_START_UP_WEEKDAY");
    startUpHour = code("EV_START_UP_HOUR");
    startUpMinute = code("EV_START_UP_MINUTE");
    padsOn = code("EV_PADS_ON");
    padsOff = code("EV_PADS_OFF");
    analyse = code("EV_SYS_CHKPAT");
    monitor = code("EV_SYS_MONITOR");
    setEnergy = code("EV_SET_ENERGY_LEVEL");
    charged = code("EV_SYS_CHARGED");
    shock = code("EV_SYS_SHOCK");
    cpr = code("EV_CPR_START");
    shockAdvised = code("EV_SHOCK_ADVISED");
    noShockAdvised = code("EV_NO_SHOCK_ADVISED");
    powerOff = code("EV_POWER_OFF");
    return true;
}

std::string PadEventCodes::findCatalogue()
{
    std::vector<std::string> candidates;
    // An empty variable is dropped by the existence check below.
    if (const char* env = std::getenv("CORDA_VEYOPTIONS"))
        candidates.push_back(env);
    candidates.push_back("VeyOptions/en_veyoptions.conf");
#ifdef CORDA_PADSIM_STAGE_DIR
    candidates.push_back(std::string(CORDA_PADSIM_STAGE_DIR) + "/VeyOptions/en_veyoptions.conf");
#endif
#ifdef CORDA_PADSIM_SOURCE_DIR
    candidates.push_back(std::string(CORDA_PADSIM_SOURCE_DIR) + "/data/VeyOptions/en_veyoptions.conf");
#endif
    // The first candidate that names an existing file wins, so the environment variable overrides
    // the other paths.
    for (const auto& c : candidates)
        if (!c.empty() && wxFileName::FileExists(wxString::FromUTF8(c.c_str())))
            return c;
    return std::string();
}
