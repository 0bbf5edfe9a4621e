/*
 * Turns a loaded incident into the writers' ExportRecord: signal bytes, events with their value
 * texts, patient, start time and serial taken from the record name, and the signal findings.
 * StartFromName, SecondsAscii and SecondsText are helpers that the format writers also use for
 * times.
 */
#include "ExportRecord.h"

#include "Incident.h"
#include "RescueSummary.h"
#include "SignalAnalysis.h"
#include "UtcTime.h"
#include "VeyEventCode.h"

#include <cmath>
#include <cstdio>

namespace {

std::vector<uint8_t> bytesOf(const wxMemoryBuffer& buffer)
{
    const auto* data = static_cast<const uint8_t*>(buffer.GetData());
    // Copies the buffer's bytes, so the record does not depend on the incident's memory
    // afterwards.
    return std::vector<uint8_t>(data, data + buffer.GetDataLen());
}

wxString valueText(const VeyEvent& event)
{
    switch (event.getValueType()) {
    case VeyEventCode::VALUE_INTEGER:
    case VeyEventCode::VALUE_LONG:
        return wxString::Format("%d", event.getValueA());
    case VeyEventCode::VALUE_BOOLEAN:
        return wxString::Format("%d", event.getValue());
    case VeyEventCode::VALUE_TABLE:
        // A table value shows its sub-mnemonic, or its raw number when that is empty.
        return event.getSubMnemonic().empty() ? wxString::Format("%d", event.getValueA()) : event.getSubMnemonic();
    default:
        return wxString();
    }
}

} // namespace

ExportRecord ExportRecord::FromIncident(Incident& incident, const ExportPatient& patient)
{
    ExportRecord record;
    record.recordName = incident.recName();
    record.start = StartFromName(record.recordName);
    // The serial is what lies between the first 3 characters and the 12-digit time stamp; a
    // 20-character name yields 5 characters from index 3.
    if (record.start.IsValid() && record.recordName.length() > 15)
        record.serial = record.recordName.Mid(3, record.recordName.length() - 15);
    if (incident.hasEcgMemory())
        record.ecg = bytesOf(incident.ecgMemory());
    // An ICG whose length differs from the ECG is dropped, so both signals always have the same
    // number of samples.
    if (incident.hasIcgMemory() && incident.icgMemory().GetDataLen() == record.ecg.size())
        record.icg = bytesOf(incident.icgMemory());
    for (const VeyEvent& event : incident.getEventList()) {
        ExportEvent out;
        out.sample = event.getTime();
        out.mnemonic = event.getMnemonic();
        out.description = event.getShortDescription();
        out.description.Trim(true).Trim(false);
        out.value = valueText(event);
        record.events.push_back(out);
    }
    record.patient = patient;
    // The findings of the signals exported: an ICG left out is not analysed either.
    record.findings = SignalAnalysis::analyse(record.ecg.data(), record.ecg.size(), record.icg.data(),
                                              record.icg.size(), RescueSummary::of(incident));
    return record;
}

wxDateTime ExportRecord::StartFromName(const wxString& recordName)
{
    if (recordName.length() < 12)
        return wxDateTime();
    // The last 12 characters must be six two-digit fields; any non-digit makes the start invalid.
    const wxString tail = recordName.Right(12);
    int f[6];
    for (int i = 0; i < 6; ++i) {
        const wxChar tens = tail[size_t(2 * i)], units = tail[size_t(2 * i + 1)];
        if (tens < '0' || tens > '9' || units < '0' || units > '9')
            return wxDateTime();
        f[i] = int(tens - '0') * 10 + int(units - '0');
    }
    // Day, month, two-digit year, hour, minute, second; the PAD's clock counts from 2000.
    return UtcTime::FromFields(2000 + f[2], f[1], f[0], f[3], f[4], f[5]);
}

std::string ExportRecord::SecondsAscii(long long sample)
{
    // Rounded to milliseconds, then printed from integers so the decimal point never depends on
    // the locale; -1500 ms gives "-1.500" and 12305 ms gives "12.305".
    const long long ms = std::llround(double(sample) * 1000.0 / SAMPLE_RATE);
    // The magnitude is taken in unsigned arithmetic, so even the most negative value does not
    // overflow.
    const unsigned long long magnitude = ms < 0 ? 0ULL - static_cast<unsigned long long>(ms) : static_cast<unsigned long long>(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%03llu", ms < 0 ? "-" : "", magnitude / 1000, magnitude % 1000);
    return text;
}

wxString ExportRecord::SecondsText(long long sample)
{
    return wxString::FromAscii(SecondsAscii(sample).c_str());
}
