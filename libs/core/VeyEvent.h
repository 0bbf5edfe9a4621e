#pragma once
// A device event record decoded through the event-code catalogue: mnemonic,
// descriptions, typed value, optional sub-event, priority and shockable marker.

#include <vector>

#include <wx/string.h>

class SectorEvent;
class VeyEventConfig;

class VeyEvent {
public:
    // Display priorities, as the catalogue's priority field gives them.
    static constexpr int NORMAL_EVENT_PRIORITY = 0;
    static constexpr int ALGORITHM_EVENT_PRIORITY = 5;
    static constexpr int SHOCK_EVENT_PRIORITY = 10;
    static constexpr int PRIMARY_EVENT_ON_PRIORITY = 15;
    static constexpr int PRIMARY_EVENT_OFF_PRIORITY = 20;
    static constexpr int OVERLYING_EVENT_ON_PRIORITY = 25;
    static constexpr int OVERLYING_EVENT_OFF_PRIORITY = 30;
    static constexpr int HAEMO_REF_EVENT_ON_PRIORITY = 35;
    static constexpr int HAEMO_REF_EVENT_OFF_PRIORITY = 40;
    static constexpr int INSTANT_EVENT_PRIORITY = 45;

    // Sub-mnemonic of a table event whose parameter is not in its table.
    static const char* const UNKNOWN_SUB_EVENT;

    VeyEvent(const VeyEventConfig& config, const SectorEvent& raw);

    int getCode() const { return eventMnemonicCode; }
    const wxString& getMnemonic() const { return eventMnemonic; }
    const wxString& getSubMnemonic() const { return eventSubMnemonic; }
    const wxString& getDescription() const { return eventDescription; }
    const wxString& getShortDescription() const { return eventShortDescription; }
    int getShockable() const { return eventShockable; }
    bool getVerbose() const { return eventVerboseFlag; }
    bool getFilter() const { return eventFilterFlag; }
    int getValueType() const { return eventValueType; }
    int getSubValueType() const { return eventSubValueType; }
    int getTime() const { return eventTime; }
    int getPriority() const { return eventPriority; }
    // The integer value field, whatever the value kind.
    int getValueA() const { return eventValue; }
    // The value by its kind: none 0, integer the value, boolean 1 or 0,
    // table 0; an unknown kind logs and gives -1.
    int getValue() const;
    // The sub-event's value by its kind, as getValue.
    int getSubValue() const;

    void setSubMnemonic(const wxString& s) { eventSubMnemonic = s; }
    void setDescription(const wxString& s) { eventDescription = s; }
    void setShortDescription(const wxString& s) { eventShortDescription = s; }
    void setShockable(int s) { eventShockable = s; }
    void setVerbose(bool v) { eventVerboseFlag = v; }
    void setFilter(bool f) { eventFilterFlag = f; }
    void setValueType(int t) { eventValueType = t; }
    void setSubValueType(int t) { eventSubValueType = t; }
    void setPriority(int p) { eventPriority = p; }
    void setTime(int t) { eventTime = t; }
    // Boolean value; the value kind becomes boolean.
    void setValue(bool b);
    // Integer value; the value kind becomes integer.
    void setValue(int v);
    void setSubValue(bool b);
    void setSubValue(int v);

    // Seconds since midnight packed in a parameter: hours in the top byte,
    // then minutes, then seconds; the lowest byte is ignored.
    static int getTim13(int param);

private:
    wxString eventDescription;
    wxString eventShortDescription;
    wxString eventMnemonic;
    wxString eventSubMnemonic;
    wxString eventStringValue;
    wxString eventSubStringValue;
    int eventMnemonicCode;
    bool eventVerboseFlag;
    bool eventFilterFlag;
    int eventValueType;
    bool eventBooleanValue;
    int eventValue;
    int eventSubValueType;
    bool eventSubBooleanValue;
    int eventSubValue;
    int eventTime;
    int eventPriority;
    int eventShockable;
};

typedef std::vector<VeyEvent> ArrayOfVeyEvents;
