/*
 * Keeps the last PadReading together with the link it was read from, and turns each workflow call
 * into a PadHistoryEntry that is handed to PadHistory. linked reads the PAD in full and appends a
 * link row. record and recordDownload fill in an entry and pass it to the private append, which
 * decides whether to read the PAD again, refresh it or forget its changing values. append then
 * stamps the reading on the row. The clock can be injected; without one, it is the computer's.
 */
#include "PadHistoryRecorder.h"

#include "KVLPAD.h"

#include <ctime>

PadHistoryRecorder::PadHistoryRecorder(const wxString& path, std::function<int64_t()> clock)
    : m_history(path), m_clock(std::move(clock))
{
}

int64_t PadHistoryRecorder::now() const
{
    return m_clock ? m_clock() : int64_t(std::time(nullptr));
}

void PadHistoryRecorder::linked(KVLPAD& link)
{
    m_reading = PadReading::FromLink(link, now());
    // Remembering the link lets append tell a later call about this PAD from a call about a link
    // it has never read.
    mp_readFrom = &link;
    PadHistoryEntry entry;
    entry.operation = PadOperation::Link;
    entry.succeeded = true;
    entry.result = KVLPAD::SUCCESS;
    entry.timeUtc = now();
    entry.pad = m_reading;
    m_history.append(entry);
}

void PadHistoryRecorder::append(KVLPAD* link, PadHistoryEntry entry)
{
    // The time is taken once, so a refreshed clock offset is measured against the row's own time.
    entry.timeUtc = now();
    if (link && link != mp_readFrom) {
        // A link this recorder has not read: the row would belong to
        // whichever PAD was read before, unless this one can be read now.
        if (!link->commsGood())
            return;
        m_reading = PadReading::FromLink(*link, entry.timeUtc);
        mp_readFrom = link;
    } else if (link && entry.succeeded && link->commsGood()) {
        m_reading.refresh(*link, entry.timeUtc);
    } else {
        // With a null link, a failure or lost communications, the earlier battery and offset would
        // be stale, so they are stored as unknown. Serial, model, software and memory are kept.
        m_reading.battery.reset();
        m_reading.clockOffsetSeconds.reset();
    }
    // Without a PAD it has read, the row would belong to no PAD.
    if (m_reading.serial.empty())
        return;
    entry.pad = m_reading;
    m_history.append(entry);
}

void PadHistoryRecorder::record(KVLPAD* link, PadOperation operation, bool succeeded, int result,
                                const wxString& detail)
{
    PadHistoryEntry entry;
    entry.operation = operation;
    entry.succeeded = succeeded;
    entry.result = result;
    entry.detail = detail;
    append(link, std::move(entry));
}

void PadHistoryRecorder::recordDownload(KVLPAD* link, bool succeeded, int result,
                                        const std::vector<wxString>& incidentNames)
{
    PadHistoryEntry entry;
    entry.operation = PadOperation::Download;
    entry.succeeded = succeeded;
    entry.result = result;
    // A failed download stores its incident count as unknown rather than zero, while the names it
    // listed are still passed on.
    if (succeeded)
        entry.incidents = int(incidentNames.size());
    entry.incidentNames = incidentNames;
    append(link, std::move(entry));
}
