/*
 * Writes an incident as a WFDB record. The signal bytes, the CSV event list, the beats' annotation
 * file (when there are findings) and a header describing them are all built in memory first. They
 * are then added to ExportFiles in that order, header last, and committed together. The header's
 * comment lines repeat the reason that the annotation file's note gives when there are no beats.
 */
#include "WfdbExport.h"

#include "AsciiText.h"
#include "CsvExport.h"
#include "ExportFiles.h"
#include "ExportRecord.h"
#include "ExportWriting.h"
#include "FindingsText.h"
#include "MitAnnotationWriter.h"
#include "UtcTime.h"

#include <cstdint>
#include <vector>

#include <wx/filename.h>

namespace WfdbExport {

namespace {

int16_t checksum(const std::vector<uint8_t>& samples)
{
    // The checksum is the sum of the stored samples modulo 2^16, read as a signed 16-bit number:
    // samples 200 and 100 give 300, and a sum above 32767 comes out negative.
    uint16_t sum = 0;
    for (uint8_t s : samples)
        sum = uint16_t(sum + s);
    return int16_t(sum);
}

std::vector<char> signalBytes(const ExportRecord& record)
{
    const size_t signals = record.hasIcg() ? 2 : 1;
    // Each sample of each signal takes two bytes, so 1000 samples with ICG give 4000 bytes.
    // Indexing icg by i relies on icg being as long as ecg whenever it is not empty, as
    // ExportRecord::FromIncident states.
    std::vector<char> bytes(record.ecg.size() * signals * 2);
    size_t at = 0;
    for (size_t i = 0; i < record.ecg.size(); ++i) {
        // Frames interleave the signals: ECG 200 with ICG 120 becomes the bytes 200, 0, 120, 0.
        bytes[at++] = char(record.ecg[i]); // little-endian, high byte 0
        bytes[at++] = 0;
        if (signals == 2) {
            bytes[at++] = char(record.icg[i]);
            bytes[at++] = 0;
        }
    }
    return bytes;
}

// Why the beats' file holds no beat; empty when it holds some.
wxString noBeats(const SignalFindings& findings)
{
    // Three cases: the detector gave no result (its reason), it ran and found no beat, or there
    // are beats (an empty text).
    if (!findings.hasBeats())
        return FindingsText::BeatsMissing(findings.beatReason);
    return findings.beats.empty() ? FindingsText::NoBeats() : wxString();
}

// The beats, or a note at 0 that says why there are none.
std::string beatAnnotations(const SignalFindings& findings)
{
    const wxString why = noBeats(findings);
    if (why.empty())
        return MitAnnotationWriter::Encode(MitAnnotationWriter::Beats(findings.beats));
    // The reason is transliterated to ASCII for the file's aux text, which Encode cuts to 255
    // bytes.
    return MitAnnotationWriter::Encode({{0, MitAnnotationWriter::NOTE, AsciiText::Transliterate(why)}});
}

} // namespace

wxString RecordName(const wxString& chosen)
{
    wxString name;
    // Every character other than an ASCII letter, digit or "_" becomes "_": "ECG 12.3" gives
    // "ECG_12_3", "é" gives "_", and an empty name gives "record".
    for (wxUniChar c : chosen)
        name += (c.IsAscii() && (wxIsalnum(c) || c == '_')) ? wxString(c) : wxString("_");
    return name.empty() ? wxString("record") : name;
}

std::string HeaderText(const ExportRecord& record, const wxString& recordName)
{
    const std::string name = recordName.ToStdString();
    const int signals = record.hasIcg() ? 2 : 1;
    // The record line holds the name, the signal count, the sampling frequency and the samples per
    // signal, e.g. "R 1 170.66 5120"; when the formatted start is empty, the base time is left
    // out.
    std::string text = name + " " + std::to_string(signals) + " 170.66 " + std::to_string(record.ecg.size());
    const wxString base = UtcTime::Format(record.start, "%H:%M:%S %d/%m/%Y");
    if (!base.empty())
        text += " " + base.ToStdString();
    text += "\r\n";
    struct {
        const std::vector<uint8_t>& data;
        const char* calibration;
        const char* description;
    } lines[] = {{record.ecg, "43(127)/mV", "ECG"}, {record.icg, "194.0276(127)/Ohm", "ICG"}};
    for (int s = 0; s < signals; ++s) {
        const auto& line = lines[s];
        // The fields of a signal line are the file, format 16, gain(baseline)/units, an 8-bit ADC
        // resolution, ADC zero 127, the first sample, the checksum, block size 0 and the
        // description. Both signals name R.dat because their frames are interleaved there.
        text += name + ".dat 16 " + line.calibration + " 8 127 " + std::to_string(line.data.empty() ? 0 : int(line.data.front())) + " " +
                std::to_string(checksum(line.data)) + " 0 " + line.description + "\r\n";
    }
    // The device's name of the incident (serial number and start), which a chosen file name replaces.
    const wxString incident = record.recordName.empty() ? recordName : RecordName(record.recordName);
    text += "# Veyrant PAD incident " + incident.ToStdString() + ", exported by Corda ZOR\r\n";
    text += "# Device events: " + name + ".csv\r\n";
    if (record.findings) {
        const SignalFindings& findings = *record.findings;
        // The beats lines appear only with findings, matching Write, which adds R.qrs only then.
        text += "# Beats (annotator " + std::string(BEAT_ANNOTATOR) + "): " + name + "." + BEAT_ANNOTATOR + "\r\n";
        const wxString why = noBeats(findings);
        if (!why.empty())
            text += "# " + AsciiText::Transliterate(why) + "\r\n";
        text += "# " + AsciiText::Transliterate(FindingsText::Notice()) + "\r\n";
    }
    return text;
}

ExportResult Write(const ExportRecord& record, const wxString& path)
{
    if (record.ecg.empty())
        return ExportWriting::NoSignal(record.recordName);
    const wxFileName chosen(path);
    // The record name is the chosen file's name without folder or extension, e.g. "/tmp/Event
    // 1.hea" gives "Event_1".
    const wxString name = RecordName(chosen.GetName());
    ExportFiles files(chosen.GetPath());

    const std::vector<char> samples = signalBytes(record);
    const std::string events = CsvExport::Text(record);
    const std::string beats = record.findings ? beatAnnotations(*record.findings) : std::string();
    const std::string header = HeaderText(record, name);
    // The header last: a reader finds the record only once it is complete.
    struct Part {
        // The data pointers refer to the buffers built above, which stay alive until Write
        // returns.
        wxString file;
        const char* data;
        size_t size;
    };
    std::vector<Part> parts = {{name + ".dat", samples.data(), samples.size()},
                               {name + ".csv", events.data(), events.size()}};
    if (record.findings)
        parts.push_back({name + "." + BEAT_ANNOTATOR, beats.data(), beats.size()});
    parts.push_back({name + ".hea", header.data(), header.size()});
    std::vector<wxString> names;
    for (const Part& part : parts) {
        // The first add that fails ends the export with that file's message; otherwise names
        // collects the files, in writing order, for the result.
        if (!files.add(part.file, part.data, part.size))
            return ExportWriting::FilesFailed(files);
        names.push_back(part.file);
    }
    // The files are reported as written only after the commit succeeds.
    if (!files.commit())
        return ExportWriting::FilesFailed(files);
    return ExportWriting::Written(files, names);
}

} // namespace WfdbExport
