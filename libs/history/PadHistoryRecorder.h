#pragma once
// What the PAD workflows call to keep the history: one call when a PAD is
// linked, one after each download, erase, clock set, settings change and
// self-test. It reads what the PAD says about itself once per link (serial
// number, model, software, memory size) and, after an operation that
// succeeded, the battery reading and the clock offset again; after one that
// failed it asks the PAD nothing (the link may be gone, and every question
// would wait for its time-out). Nothing here stops a workflow: the history
// reports its own problems (PadHistory).

#include "PadHistory.h"

#include <functional>

class KVLPAD;

class PadHistoryRecorder {
public:
    // clock: seconds since 1970 UTC (the computer's clock by default).
    explicit PadHistoryRecorder(const wxString& path = PadHistory::DefaultFile(),
                                std::function<int64_t()> clock = nullptr);

    // A PAD was linked: reads it and appends a "link" row.
    void linked(KVLPAD& link);
    // An operation ended. link may be null (the PAD is gone); result is the
    // workflow's code, detail what it needs besides (the self-test's number).
    void record(KVLPAD* link, PadOperation operation, bool succeeded, int result, const wxString& detail = wxString());
    // A download that listed these incidents (their record names).
    void recordDownload(KVLPAD* link, bool succeeded, int result, const std::vector<wxString>& incidentNames);

    PadHistory& history() { return m_history; }
    const PadReading& lastReading() const { return m_reading; }

private:
    void append(KVLPAD* link, PadHistoryEntry entry);
    int64_t now() const;

    PadHistory m_history;
    std::function<int64_t()> m_clock;
    PadReading m_reading;
    KVLPAD* mp_readFrom = nullptr; // the link m_reading was read from
};
