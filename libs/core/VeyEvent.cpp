/*
 * Decodes a raw record into an event by looking its code up in the catalogue. The entry's value
 * type decides how the parameter is stored. Table-typed entries also look up a sub-event by table
 * name and parameter, and the descriptions, flags, priority and shockable class come from the
 * entry or the sub-entry. A code the catalogue lacks leaves an event holding only its code and
 * time, with an empty mnemonic.
 */
#include "VeyEvent.h"

#include <cstdint>

#include <wx/log.h>

#include "SectorEvent.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

// Never shown to the user: only the list builder reads sub-mnemonics.
const char* const VeyEvent::UNKNOWN_SUB_EVENT = "Unknown Sub Event";

namespace {

int valueByKind(int kind, bool b, int v)
{
    // None and table types report 0, and a boolean reports 0 or 1. An unknown type is logged and
    // reports -1.
    switch (kind) {
    case VeyEventCode::VALUE_NONE:
        return 0;
    case VeyEventCode::VALUE_INTEGER:
    case VeyEventCode::VALUE_LONG:
        return v;
    case VeyEventCode::VALUE_BOOLEAN:
        return b ? 1 : 0;
    case VeyEventCode::VALUE_TABLE:
        return 0;
    default:
        wxLogMessage("Invalid event code type : %d ", kind);
        return -1;
    }
}

} // namespace

VeyEvent::VeyEvent(const VeyEventConfig& config, const SectorEvent& raw)
    : eventMnemonicCode(raw.getCode())
    , eventVerboseFlag(false)
    , eventFilterFlag(false)
    , eventValueType(VeyEventCode::VALUE_NONE)
    , eventBooleanValue(false)
    , eventValue(0)
    , eventSubValueType(VeyEventCode::VALUE_NONE)
    , eventSubBooleanValue(false)
    , eventSubValue(0)
    , eventTime(raw.getSamps())
    , eventPriority(NORMAL_EVENT_PRIORITY)
    , eventShockable(VeyEventCode::SHOCKABLE_NOT_APPLICABLE)
{
    const int p = raw.getParam();
    const VeyEventCode* entry = config.findEvent(eventMnemonicCode);
    if (!entry)
        return;

    eventMnemonic = entry->getMnemonic();
    eventValueType = static_cast<int>(entry->getValue());

    const VeyEventCode* sub = nullptr;
    wxString suffix;
    switch (entry->getValue()) {
    case VeyEventCode::VALUE_BOOLEAN:
        // A zero parameter leaves the value false, under the boolean type already taken from the
        // entry.
        if (p != 0)
            setValue(true);
        break;
    case VeyEventCode::VALUE_INTEGER:
    case VeyEventCode::VALUE_LONG:
        setValue(p);
        break;
    case VeyEventCode::VALUE_TABLE: {
        const wxString& table = entry->getSubType();
        // For errorModID the parameter also appears as a line number, but only inside the
        // sub-event's part of the description.
        if (table == "errorModID")
            suffix = wxString::Format(", Line : %d \n", p);
        // The top three bytes of a tim13 parameter hold hours, minutes and seconds, and the value
        // becomes their total in seconds. No sub-event is looked up, so the sub-mnemonic stays
        // empty.
        if (table == "tim13") {
            setValue(getTim13(p));
            break;
        }
        // setValue switches the type to integer, so getValue returns the table index instead of
        // the 0 a table type would give.
        setValue(p);
        sub = config.findSubEvent(table, p);
        if (!sub) {
            // With no sub-event, both descriptions come from the entry alone.
            eventSubMnemonic = UNKNOWN_SUB_EVENT;
            break;
        }
        eventSubMnemonic = sub->getMnemonic();
        switch (sub->getValue()) {
        case VeyEventCode::VALUE_BOOLEAN:
            setSubValue(p != 0);
            break;
        case VeyEventCode::VALUE_INTEGER:
        case VeyEventCode::VALUE_LONG:
            setSubValue(p);
            break;
        default:
            // Any other sub-type reports a sub-value of 0.
            eventSubValueType = VeyEventCode::VALUE_NONE;
            break;
        }
        break;
    }
    default:
        break;
    }

    eventDescription = entry->getDescription();
    if (sub)
        eventDescription << " (" << sub->getDescription() << suffix << ")";

    const VeyEventCode* shortSource = sub ? sub : entry;
    // The short text falls back to the full description when empty. It is taken from the sub-event
    // when there is one.
    eventShortDescription = shortSource->getShortDescription().empty() ? shortSource->getDescription()
                                                                       : shortSource->getShortDescription();

    eventVerboseFlag = entry->getVerbose();
    eventPriority = static_cast<int>(entry->getPriority());
    eventFilterFlag = entry->getFilter();
    // The sub-event's shockable class overrides the entry's.
    eventShockable = static_cast<int>(sub ? sub->getShockable() : entry->getShockable());
}

int VeyEvent::getValue() const
{
    return valueByKind(eventValueType, eventBooleanValue, eventValue);
}

int VeyEvent::getSubValue() const
{
    return valueByKind(eventSubValueType, eventSubBooleanValue, eventSubValue);
}

void VeyEvent::setValue(bool b)
{
    eventValueType = VeyEventCode::VALUE_BOOLEAN;
    eventBooleanValue = b;
}

void VeyEvent::setValue(int v)
{
    eventValueType = VeyEventCode::VALUE_INTEGER;
    eventValue = v;
}

void VeyEvent::setSubValue(bool b)
{
    eventSubValueType = VeyEventCode::VALUE_BOOLEAN;
    eventSubBooleanValue = b;
}

void VeyEvent::setSubValue(int v)
{
    eventSubValueType = VeyEventCode::VALUE_INTEGER;
    eventSubValue = v;
}

int VeyEvent::getTim13(int param)
{
    // The parameter is made unsigned so the shifts of a negative one stay logical; the low byte is
    // ignored. Example: 0x01020300 gives 3600 + 120 + 3 = 3723.
    const uint32_t u = static_cast<uint32_t>(param);
    return static_cast<int>((u >> 24) * 3600 + ((u >> 16) & 255) * 60 + ((u >> 8) & 255));
}
