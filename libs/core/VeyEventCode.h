#pragma once
// One entry of the event-code catalogue: a device event, or a sub-event that
// names one value of an event parameter inside a sub-event table.

#include <vector>

#include <wx/string.h>

class VeyEventCode {
public:
    // Entry kinds.
    static constexpr unsigned EVENT_ENTRY = 1;
    static constexpr unsigned SUB_EVENT_ENTRY = 2;
    // Value kinds of the parameter.
    static constexpr unsigned VALUE_NONE = 3;
    static constexpr unsigned VALUE_INTEGER = 4;
    static constexpr unsigned VALUE_BOOLEAN = 5;
    static constexpr unsigned VALUE_LONG = 6;
    static constexpr unsigned VALUE_TABLE = 7;
    // Shockable markers.
    static constexpr unsigned SHOCKABLE = 8;
    static constexpr unsigned NOT_SHOCKABLE = 9;
    static constexpr unsigned SHOCKABLE_NOT_APPLICABLE = 10;
    // Code or priority field that held no whole number.
    static constexpr unsigned BAD_NUMBER = 999;

    // The table name starts as "ERROR"; the catalogue sets it with setSubType.
    VeyEventCode(unsigned type, unsigned code, const wxString& mnemonic, unsigned value, bool verbose,
                 bool filter, const wxString& description, const wxString& shortDescription,
                 unsigned shockable, unsigned priority);

    unsigned getType() const { return eventCodeType; }
    const wxString& getSubType() const { return eventCodeSubType; }
    unsigned getCode() const { return eventCodeCode; }
    const wxString& getMnemonic() const { return eventCodeMnemonic; }
    // The value kind of the parameter (VALUE_NONE .. VALUE_TABLE).
    unsigned getValue() const { return eventCodeValue; }
    bool getVerbose() const { return eventCodeVerbose; }
    bool getFilter() const { return eventCodeFilter; }
    const wxString& getDescription() const { return eventCodeDescription; }
    const wxString& getShortDescription() const { return eventCodeShortDescription; }
    unsigned getShockable() const { return eventCodeShockableValue; }
    unsigned getPriority() const { return eventCodePriorityValue; }

    void setSubType(const wxString& subType) { eventCodeSubType = subType; }
    void setFilter(bool filter) { eventCodeFilter = filter; }

private:
    unsigned eventCodeType;
    wxString eventCodeSubType;
    unsigned eventCodeCode;
    wxString eventCodeMnemonic;
    unsigned eventCodeValue;
    bool eventCodeVerbose;
    bool eventCodeFilter;
    wxString eventCodeDescription;
    wxString eventCodeShortDescription;
    unsigned eventCodeShockableValue;
    unsigned eventCodePriorityValue;
};

// The catalogue's entries in file order.
typedef std::vector<VeyEventCode> ArrayOfVeyEventCodes;
