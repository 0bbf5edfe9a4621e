#include "IncidentItem.h"

#include "UtcTime.h"

IncidentItem::IncidentItem(int evtStartSector, int ecgStartSector, int spkStartSector)
    : m_evtStartSector(evtStartSector), m_ecgStartSector(ecgStartSector), m_spkStartSector(spkStartSector),
      m_BatSerNo("N/A"), m_SerNo("Unknown")
{
    if (spkStartSector == -1)
        setPADIncident(true);
}

void IncidentItem::setEvtEnd(int n)
{
    m_evtEndSector = n;
    m_hasEvt = true;
    if (n < m_evtStartSector) {
        m_evtEndSector = m_evtStartSector;
        m_hasEvt = false;
    }
}

void IncidentItem::setEcgEnd(int n)
{
    m_hasEcg = true;
    m_ecgEndSector = n < m_ecgStartSector ? m_ecgStartSector : n;
    // Sector numbers come from the device; the span is computed wide so that
    // no pair of them overflows.
    const long long span = static_cast<long long>(m_ecgEndSector) - m_ecgStartSector;
    long long length;
    if (m_isPAD_incident) {
        length = (span * 3) / 2;
        if (m_ecgEndSector == m_ecgStartSector)
            m_hasEcg = false;
    } else if (m_isPDU_incident) {
        length = ((span + 1) * 3) / 2 - 1;
    } else {
        length = (span + 1) * 3;
    }
    m_Length = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
    if (n < m_ecgStartSector)
        m_hasEcg = false;
}

void IncidentItem::setSpkEnd(int n)
{
    m_hasSpk = true;
    m_spkEndSector = n;
    if (m_spkStartSector == -1 || n < m_spkStartSector) {
        m_spkEndSector = m_spkStartSector;
        m_hasSpk = false;
    }
    if (m_spkEndSector == m_spkStartSector)
        m_hasSpk = false;
}

void IncidentItem::setPADIncident(const bool& v)
{
    m_isPAD_incident = v;
    if (v)
        m_isIcg = true;
}

void IncidentItem::setPDUIncident(const bool& v)
{
    m_isPDU_incident = v;
    if (v)
        m_isIcg = true;
}

wxDateTime IncidentItem::getLength() const
{
    return wxDateTime::Today() + wxTimeSpan::Seconds(m_Length);
}

wxString IncidentItem::getSerNumDateTimeRecordName() const
{
    wxString name;
    if (m_isPAD_incident)
        name = "PAD";
    else if (m_isPDU_incident)
        name = "PDU";
    name += m_SerNo;
    if (m_IncTime.IsValid())
        name += UtcTime::Format(m_IncTime, "%d%m%y%H%M%S");
    return name;
}
