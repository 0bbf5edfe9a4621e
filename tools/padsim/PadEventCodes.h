#pragma once
// The event codes the emulator writes, taken by mnemonic from the event
// catalogue (veyoptions.conf), so that the memory it synthesises decodes with
// the catalogue the application ships.

#include <map>
#include <string>

struct PadEventCodes {
    // Required: the extractor looks for these.
    int startUpYear = -1;       // EV_START_UP_YEAR
    int startUpSecond = -1;     // EV_START_UP_SECOND
    int autoStart = -1;         // EV_AUTOSTART
    int startUpEcgSector = -1;  // EV_START_UP_ECG_SECTOR
    int serial[8] = {-1, -1, -1, -1, -1, -1, -1, -1}; // EV_SN_1 .. EV_SN_8
    int basicSelfTestPassed = -1; // EV_BASIC_ST_PASSED

    // Written when the catalogue has them; left out otherwise.
    int startUpMonth = -1, startUpDay = -1, startUpDayOfWeek = -1, startUpHour = -1, startUpMinute = -1;
    int padsOn = -1;            // EV_PADS_ON
    int padsOff = -1;           // EV_PADS_OFF
    int analyse = -1;           // EV_SYS_CHKPAT
    int monitor = -1;           // EV_SYS_MONITOR
    int setEnergy = -1;         // EV_SET_ENERGY_LEVEL
    int charged = -1;           // EV_SYS_CHARGED
    int shock = -1;             // EV_SYS_SHOCK
    int cpr = -1;               // EV_SYS_CPR
    int shockAdvised = -1;      // EV_SHOCK_ADVISED
    int noShockAdvised = -1;    // EV_NO_SHOCK_ADVISED
    int powerOff = -1;          // EV_POWER_OFF

    // Every event entry of the catalogue by mnemonic.
    std::map<std::string, int> all;
    // The code of an event mnemonic, or -1 when the catalogue lacks it.
    int code(const std::string& mnemonic) const
    {
        auto it = all.find(mnemonic);
        return it == all.end() ? -1 : it->second;
    }

    // Loads the catalogue at path and fills the codes. False with a reason when
    // the file cannot be loaded or a required mnemonic is missing.
    bool load(const std::string& path, std::string& error);

    // The catalogue to use when none is named: CORDA_VEYOPTIONS, then
    // VeyOptions/en_veyoptions.conf in the working directory, then the copy in
    // the build's stage folder and the source tree. Empty when none exists.
    static std::string findCatalogue();
};
