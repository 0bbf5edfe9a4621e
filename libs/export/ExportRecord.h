#pragma once
// What every export format takes from one incident: its raw signals, its
// displayed events, its start and the patient details of its record.
//
// Physical values: a sample s of the ECG is (s - 127) / 43 mV, one of the ICG
// (s - 127) / 194.0276 ohm; 127 is the device's ADC zero, the gains are the
// record files' (ICG: the impedance change about the ADC zero). Sample k lies
// at k / 170.66 s from the start, as the trace dialog counts it.

#include "SignalFindings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

class Incident;

struct ExportPatient {
    wxString id;
    wxString surname;
    wxString forename;
    wxString dateOfBirth; // as entered, "DD/MM/YYYY" when it can be read as a date
};

struct ExportEvent {
    int sample = 0;       // from the start of the recording
    wxString mnemonic;    // EV_SYS_SHOCK
    wxString description; // as the trace dialog lists it ("SHOCK #1 (150J)")
    wxString value;       // the number, 1/0, the table entry's mnemonic, or empty
};

struct ExportRecord {
    static constexpr int ADC_ZERO = 127;
    static constexpr double ECG_GAIN = 43.0;      // units per mV
    static constexpr double ICG_GAIN = 194.0276;  // units per ohm
    static constexpr double SAMPLE_RATE = 170.66; // samples per second

    wxString recordName; // PAD12345678120315093005
    wxString serial;     // the device's, from the record name; empty when it gives none
    wxDateTime start;    // the device clock's UTC fields as an instant; invalid when unknown
    std::vector<uint8_t> ecg;
    std::vector<uint8_t> icg; // empty for an incident without ICG; else as long as ecg
    std::vector<ExportEvent> events;
    ExportPatient patient;
    // What Corda ZOR found in the signals; absent when they were not analysed
    // (then an export holds no findings and none of their files).
    std::optional<SignalFindings> findings;

    bool hasIcg() const { return !icg.empty(); }

    // The record of an incident whose event list is built (fillEventList),
    // with the findings of its signals. An ICG buffer of another length than the ECG is left out.
    static ExportRecord FromIncident(Incident& incident, const ExportPatient& patient = {});

    // The start that a record name ("PAD"/"PDU", serial, "%d%m%y%H%M%S") holds;
    // invalid when the name does not end in a date and time.
    static wxDateTime StartFromName(const wxString& recordName);
    // Seconds of sample k with three decimals, "12.345" (never a decimal comma).
    static wxString SecondsText(long long sample);
    static std::string SecondsAscii(long long sample);
};
