#pragma once
// The incident the export tests write: ECG triangles over the whole byte
// range, an ICG ramp, events with texts outside ASCII, a line end and one
// longer than EDF+ keeps, and a patient whose names are not ASCII.

#include "ExportRecord.h"
#include "UtcTime.h"

#include <algorithm>
#include <cstddef>

// 45 bytes of UTF-8; EDF+ keeps 40 at most, and the 40th byte is inside the "ü".
inline const char* const kLongText = "Überprüfung der Elektroden: Pads andrücken";
inline const char* const kLongTextCut = "Überprüfung der Elektroden: Pads andr";

// An incident of n samples, started 12/03/2015 09:30:05 UTC.
inline ExportRecord MakeRecord(size_t n, bool icg, size_t events = 4)
{
    ExportRecord r;
    r.recordName = "PAD12345678120315093005";
    r.serial = "12345678";
    r.start = UtcTime::FromFields(2015, 3, 12, 9, 30, 5);
    for (size_t i = 0; i < n; ++i) {
        const size_t e = (i * 7) % 510;
        r.ecg.push_back(uint8_t(e < 255 ? e : 510 - e));
        if (icg)
            r.icg.push_back(uint8_t((i / 3) % 256));
    }
    const char* texts[] = {"Pads On", "SHOCK #1 (150J)", "Schock Nr. 2, \"Überprüfung\"", "Analyse\nläuft",
                           kLongText};
    for (size_t i = 0; i < events; ++i) {
        ExportEvent ev;
        ev.sample = int((i * 997) % std::max<size_t>(n, 1));
        ev.mnemonic = i % 2 ? "EV_SYS_SHOCK" : "EV_PADS_ON";
        ev.description = wxString::FromUTF8(texts[i % 5]);
        ev.value = i % 2 ? "150" : "";
        r.events.push_back(ev);
    }
    std::sort(r.events.begin(), r.events.end(), [](auto& a, auto& b) { return a.sample < b.sample; });
    r.patient = {"P-7", wxString::FromUTF8("Müller-Łukasz"), wxString::FromUTF8("José"), "01/02/1960"};
    return r;
}

// Findings filled in by hand for an incident of 20000 samples: two series of
// compressions, three shocks (pauses on both sides, none after, none
// before), and beats whose intervals reach past the 1023 samples an MIT
// annotation word holds (from the start, a gap of 3300, and 1023 and 1024
// exactly), with two beats one sample apart.
inline SignalFindings MakeFindings()
{
    SignalFindings f;
    f.compressionReason = SignalFindings::Reason::None;
    for (int k = 0; k < 20; ++k)
        f.compressions.push_back(1000 + 94 * k); // 1000 to 2786
    for (int k = 0; k < 10; ++k)
        f.compressions.push_back(4000 + 85 * k); // 4000 to 4765
    f.series = {{{1000, 2787}, 20, 108.9}, {{4000, 4766}, 10, 120.4}};
    f.shocks = {{500, -1, 500, -1}, {3500, 714, 500, 72}, {9000, 4235, -1, -1}};
    f.compressionFraction = 0.13;
    f.medianRate = 112;
    f.beatReason = SignalFindings::Reason::None;
    f.beats = {1500, 1600, 1700, 5000, 5100, 5101, 6124, 7148, 19990};
    return f;
}
