// What a linked PAD says about itself for its history, and the names of the
// operations recorded.
#include "PadHistoryEntry.h"

#include "KVLPAD.h"

#include <wx/datetime.h>
#include <wx/intl.h>

const char* const PadReading::STANDARD_MODEL = "standard";
const char* const PadReading::AUTO_SHOCK_MODEL = "automatic-shock";

// Always asks for the serial number. The software version is used only when the call reports
// SUCCESS, e.g. bytes {2,1,7} give "2.1.7". Model and memory are asked only while communications
// are good. refresh then fills the battery and the clock offset.
PadReading PadReading::FromLink(KVLPAD& link, int64_t nowUtc)
{
    PadReading reading;
    reading.serial = link.getSerialNumber();
    unsigned char version[3] = {0, 0, 0};
    if (link.getSWVersion(version) == KVLPAD::SUCCESS)
        reading.software = wxString::Format("%d.%d.%d", version[0], version[1], version[2]);
    if (link.commsGood()) {
        reading.model = link.isAutoShockDevice() ? AUTO_SHOCK_MODEL : STANDARD_MODEL;
        // The memory size is one of the two KVLPAD constants, chosen by whether the PAD reports 2
        // MB.
        reading.memoryBytes = int64_t(link.Is2mbPad() ? KVLPAD::MEMORY_SIZE_2MB : KVLPAD::MEMORY_SIZE_1MB);
    }
    reading.refresh(link, nowUtc);
    return reading;
}

void PadReading::refresh(KVLPAD& link, int64_t nowUtc)
{
    // Clearing first makes a question the PAD does not answer leave the value unknown instead of
    // keeping the previous reading.
    battery.reset();
    clockOffsetSeconds.reset();
    int value = 0;
    if (link.getBatteryVoltage(&value) == KVLPAD::SUCCESS)
        battery = value;
    wxDateTime clock;
    if (link.getTime(&clock) == KVLPAD::SUCCESS && clock.IsValid())
        clockOffsetSeconds = int64_t(clock.GetTicks()) - nowUtc;
}

namespace PadOperations {

namespace {

struct Name {
    PadOperation operation;
    const char* key;
    const char* label;
};

// One table serves Key, FromKey and Label. wxTRANSLATE only marks the labels, which are translated
// when Label is called.
const Name kNames[] = {
    {PadOperation::Link, "link", wxTRANSLATE("Linked")},
    {PadOperation::Download, "download", wxTRANSLATE("Download")},
    {PadOperation::Erase, "erase", wxTRANSLATE("Erase")},
    {PadOperation::ClockSet, "clock", wxTRANSLATE("Clock set")},
    {PadOperation::Settings, "settings", wxTRANSLATE("Settings changed")},
    {PadOperation::SelfTest, "self-test", wxTRANSLATE("Self-test")},
};

} // namespace

const char* Key(PadOperation operation)
{
    for (const Name& name : kNames)
        if (name.operation == operation)
            return name.key;
    // An operation missing from the table gives an empty key.
    return "";
}

bool FromKey(const wxString& key, PadOperation& operation)
{
    for (const Name& name : kNames)
        if (key == name.key) {
            operation = name.operation;
            return true;
        }
    return false;
}

wxString Label(PadOperation operation)
{
    for (const Name& name : kNames)
        if (name.operation == operation)
            return wxGetTranslation(name.label);
    return wxString();
}

} // namespace PadOperations
