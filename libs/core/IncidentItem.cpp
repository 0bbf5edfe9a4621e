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
    // A PAD incident whose signal ends where it starts recorded nothing.
    if (m_isPAD_incident && m_ecgEndSector == m_ecgStartSector)
        m_hasEcg = false;
    if (n < m_ecgStartSector)
        m_hasEcg = false;
}

long long IncidentItem::getEcgSamples() const
{
    // The PAD extractor reads the first signal sector even of an incident
    // marked without ECG; the card extractor reads none then.
    if (m_ecgStartSector < 0 || !(m_hasEcg || m_isPAD_incident) || m_ecgEndSector < m_ecgStartSector)
        return 0;
    // Sector numbers come from the device: computed wide, no pair overflows.
    return (static_cast<long long>(m_ecgEndSector) - m_ecgStartSector + 1) * 256;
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
