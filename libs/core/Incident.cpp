#include "Incident.h"

#include "AUWrite.h"
#include "BPFilter.h"
#include "BasicUI.h"
#include "ByteOrder.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

#include <vector>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

const wxString Incident::EVENT_EXT = ".evt";
const wxString Incident::AUDIO_AU_EXT = ".au";
const wxString Incident::AUDIO_OLD_EXT = ".spk";

namespace {
const size_t SignalCapacity = 51200;
const size_t SpeechCapacity = 1228800;
// Progress updates while filtering, one per this many samples.
const size_t FilterProgressStep = 16384;
// A check-patient prompt this close (in samples) to the first displayed event replaces it.
const long long CheckPatientWindow = 200;
} // namespace

Incident::Incident(const VeyEventConfig& codes, const wxString& recordName)
    : m_availableCodes(codes), m_rec_name(recordName)
{
}

Incident::~Incident()
{
    removeCacheFiles();
}

wxMemoryBuffer& Incident::ecgMemory()
{
    if (!m_ecg_data)
        m_ecg_data = std::make_unique<wxMemoryBuffer>(SignalCapacity);
    return *m_ecg_data;
}

wxMemoryBuffer& Incident::icgMemory()
{
    if (!m_icg_data)
        m_icg_data = std::make_unique<wxMemoryBuffer>(SignalCapacity);
    return *m_icg_data;
}

wxMemoryBuffer& Incident::spkMemory()
{
    if (!m_spk_data)
        m_spk_data = std::make_unique<wxMemoryBuffer>(SpeechCapacity);
    return *m_spk_data;
}

ArrayOfSectorEvents& Incident::evtArray()
{
    if (!m_evt_array)
        m_evt_array = std::make_unique<ArrayOfSectorEvents>();
    return *m_evt_array;
}

void Incident::removeCacheFiles() const
{
    for (const wxString& name : {ecgCacheFileName(), icgCacheFileName()}) {
        if (wxFileExists(name))
            wxRemoveFile(name);
    }
}

void Incident::clearMemory()
{
    m_ecg_data.reset();
    m_icg_data.reset();
    m_spk_data.reset();
    m_evt_array.reset();
    m_filtered_evt_array.clear();
    m_auFileName.Clear();
    m_isLoadedAu = false;
    removeCacheFiles();
}

int Incident::filterEcgData()
{
    if (!m_ecg_data)
        return -1;
    const unsigned char* ecg = static_cast<const unsigned char*>(m_ecg_data->GetData());
    const size_t count = m_ecg_data->GetDataLen();
    const int range = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
    std::unique_ptr<BasicUI::Progress> progress =
        BasicUI::MakeProgress(wxGetTranslation(wxTRANSLATE("Formatting ECG data for display")),
                              wxGetTranslation(wxTRANSLATE("Progress...")), range > 0 ? range : 1,
                              BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);

    BPFilter filter(AED_SAMPLE_FREQ, 20.0f, 1.0f);
    const size_t skip = static_cast<size_t>(filter.getFilterDelay()); // outputs before this are dropped
    std::vector<unsigned char> out(count > skip ? (count - skip) * 4 : 0);
    unsigned char* p = out.data();
    for (size_t i = 0; i < count; ++i) {
        const int y = filter.filter(ecg[i]);
        if (i >= skip) {
            ByteOrder::write_u32be(p, static_cast<uint32_t>(y));
            p += 4;
        }
        if (progress && (i + 1) % FilterProgressStep == 0)
            progress->Update(static_cast<int>(i + 1));
    }

    int result = 0;
    wxFile file;
    if (!file.Create(ecgCacheFileName(), true) || file.Write(out.data(), out.size()) != out.size() ||
        !file.Close()) {
        wxLogError("Could not write the ECG cache file %s", ecgCacheFileName());
        result = -2;
    }
    if (progress)
        progress->Update(range > 0 ? range : 1);
    return result;
}

int Incident::fillEventList()
{
    if (!m_evt_array)
        return -1;
    if (!m_filtered_evt_array.empty())
        return 1;

    // Compared once per event: built once, not converted from char* each time.
    static const wxString paediatricMode("EV_PAEDIATRIC_MODE"), algoChange("EV_ALGO_CHANGE"),
        charged("EV_SYS_CHARGED"), dump("EV_SYS_DUMP"), checkPatientEvt("EV_SYS_CHKPAT"),
        monitor("EV_SYS_MONITOR"), energyLevel("EV_SET_ENERGY_LEVEL"), shock("EV_SYS_SHOCK"),
        energyPrefix("ELEVEL_");

    // Only events that can be shown or that change the labels are decoded;
    // the catalogue entry tells which before the decoding's text work.
    bool paediatric = false;
    for (const SectorEvent& raw : *m_evt_array) {
        const VeyEventCode* entry = m_availableCodes.findEvent(static_cast<int>(raw.getCode()));
        if (entry && entry->getMnemonic() == paediatricMode && VeyEvent(m_availableCodes, raw).getValue() == 1) {
            paediatric = true;
            break;
        }
    }

    // The manual-mode flag of the monitor and manual events only matters for
    // showing dump events after a pending charge, and nothing makes a charge
    // pending, so dumps are never shown and the flag is not kept.
    int shockCounter = 1;
    wxString energy;
    bool checkPatient = false;
    for (const SectorEvent& raw : *m_evt_array) {
        const VeyEventCode* entry = m_availableCodes.findEvent(static_cast<int>(raw.getCode()));
        if (!entry)
            continue; // codes not in the catalogue are never shown
        const wxString& mnemonic = entry->getMnemonic();
        if (mnemonic == algoChange || mnemonic == charged || mnemonic == dump)
            continue;
        const bool changesLabels =
            mnemonic == checkPatientEvt || mnemonic == monitor || mnemonic == energyLevel || mnemonic == shock;
        if (!changesLabels && !entry->getFilter())
            continue;

        VeyEvent evt(m_availableCodes, raw);
        if (mnemonic == checkPatientEvt) {
            checkPatient = true;
            if (!m_filtered_evt_array.empty() &&
                static_cast<long long>(evt.getTime()) - m_filtered_evt_array.front().getTime() < CheckPatientWindow)
                m_filtered_evt_array.erase(m_filtered_evt_array.begin());
        } else if (mnemonic == monitor) {
            if (!checkPatient)
                continue;
            checkPatient = false;
        } else if (mnemonic == energyLevel) {
            const wxString& sub = evt.getSubMnemonic();
            energy = sub.StartsWith(energyPrefix) ? sub.Mid(energyPrefix.length()) : wxString("XXXJ");
        } else if (mnemonic == shock) {
            wxString label = wxString::Format(wxGetTranslation(wxTRANSLATE("SHOCK #%d")), shockCounter);
            label += paediatric ? wxString(" (50J)") : " (" + energy + ")";
            evt.setShortDescription(label);
            ++shockCounter;
        }
        if (evt.getFilter())
            m_filtered_evt_array.push_back(std::move(evt));
    }
    return 1;
}

int Incident::convertAudioData()
{
    if (!m_spk_data)
        return 1;
    m_auFileName.Clear();
    const wxString name = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + wxFILE_SEP_PATH + "CorZorAU");
    if (name.empty())
        return -3;
    if (AUWrite::createAUFile(wxFileName(name), *m_spk_data) < 0) {
        wxRemoveFile(name);
        return -3;
    }
    m_auFileName = wxFileName(name);
    m_isLoadedAu = false;
    return 2;
}

wxString Incident::auCacheFileName() const
{
    return m_auFileName.IsOk() ? m_auFileName.GetFullPath() : wxString();
}
