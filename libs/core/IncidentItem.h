#pragma once
// Summary of one incident found in a device memory: where its events, signal
// and speech lie (sector numbers), when it started, the device serial number
// and the self-test flags of an automatic start.

#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

class IncidentItem {
public:
    // A speech start of -1 marks a PAD incident (no voice recording).
    IncidentItem(int evtStartSector, int ecgStartSector, int spkStartSector);

    int getEvtSector() const { return m_evtStartSector; }
    int getEcgSector() const { return m_ecgStartSector; }
    int getSpkSector() const { return m_spkStartSector; }
    int getEvtEndSector() const { return m_evtEndSector; }
    int getEcgEndSector() const { return m_ecgEndSector; }
    int getSpkEndSector() const { return m_spkEndSector; }
    const wxString& getBatSerNo() const { return m_BatSerNo; }
    const wxString& getSerNo() const { return m_SerNo; }
    // The start instant (the device clock runs in UTC); shown as it is, it
    // gives the local time of that instant.
    const wxDateTime& getIncTime() const { return m_IncTime; }
    bool getIsAutoStart() const { return m_IsAutoStart; }
    bool getAutoStartResult() const { return m_AutoStartPass; }
    bool isIcgIncident() const { return m_isIcg; }
    bool isSpkIncident() const { return m_hasSpk; }
    bool hasEvt() const { return m_hasEvt; }
    bool hasEcg() const { return m_hasEcg; }
    bool isPADIncident() const { return m_isPAD_incident; }
    bool isPDUIncident() const { return m_isPDU_incident; }
    // The ECG samples the incident's signal sectors hold (256 per 512-byte
    // sector of ECG and ICG pairs), as the extractors read them: the length
    // shown as the incident's duration.
    long long getEcgSamples() const;

    void setEcg(int ecgStartSector) { m_ecgStartSector = ecgStartSector; }
    void setIncTime(const wxDateTime& time) { m_IncTime = time; }
    void setSerNo(const wxString& serNo) { m_SerNo = serNo; }
    void setBatSerNo(const wxString& batSerNo) { m_BatSerNo = batSerNo; }
    void setAutoStart(const bool& autoStart) { m_IsAutoStart = autoStart; }
    void setAutoStartPass(const bool& pass) { m_AutoStartPass = pass; }
    void setEvtEnd(int n);
    void setEcgEnd(int n);
    void setSpkEnd(int n);
    void setPADIncident(const bool& v);
    void setPDUIncident(const bool& v);

    // "PAD" or "PDU", the serial number and the start time's UTC fields (the
    // device clock's fields as stored) as %d%m%y%H%M%S, e.g. PAD12345678120315093005.
    wxString getSerNumDateTimeRecordName() const;

private:
    int m_evtStartSector;
    int m_ecgStartSector;
    int m_spkStartSector;
    wxString m_BatSerNo;
    wxString m_SerNo;
    wxDateTime m_IncTime;
    int m_ecgEndSector = 0;
    int m_evtEndSector = 0;
    int m_spkEndSector = 0;
    bool m_IsAutoStart = false;
    bool m_AutoStartPass = false;
    bool m_hasEvt = false;
    bool m_hasEcg = false;
    bool m_hasSpk = false;
    bool m_isIcg = false;
    bool m_isPAD_incident = false;
    bool m_isPDU_incident = false;
};

typedef std::vector<IncidentItem> ArrayOfIncidentItems;
