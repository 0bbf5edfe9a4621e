#pragma once
// The data of one opened incident: the raw event records, the raw ECG, ICG and
// speech bytes (unsigned 8-bit samples), and the decoded events shown to the
// user. It prepares the trace views' data: the filtered ECG in a cache file
// and the displayed event list with its shock labels.
//
// The ECG cache file ("<record name>_ecg.sig" in the working directory): the
// band-pass filtered ECG as 32-bit signed big-endian integers, no header, one
// per input sample from sample 88 on (the filter's delay); its length / 4 is
// the trace length.

#include "SectorEvent.h"
#include "VeyEvent.h"

#include <memory>
#include <wx/buffer.h>
#include <wx/filename.h>
#include <wx/string.h>

class VeyEventConfig;

class Incident {
public:
    static const wxString EVENT_EXT;     // ".evt"
    static const wxString AUDIO_AU_EXT;  // ".au"
    static const wxString AUDIO_OLD_EXT; // ".spk"
    static constexpr int SIGNAL_MULTIPLIER = 100000;
    static constexpr int ECG_UNITS_PER_MV = 43;
    static constexpr double AED_SAMPLE_FREQ = 170.66;

    Incident(const VeyEventConfig& codes, const wxString& recordName);
    ~Incident(); // also deletes the cache files
    Incident(const Incident&) = delete;
    Incident& operator=(const Incident&) = delete;

    // The buffers and the raw event list, created empty on first access.
    wxMemoryBuffer& ecgMemory();
    wxMemoryBuffer& icgMemory();
    wxMemoryBuffer& spkMemory();
    ArrayOfSectorEvents& evtArray();
    bool hasEcgMemory() const { return static_cast<bool>(m_ecg_data); }
    bool hasIcgMemory() const { return static_cast<bool>(m_icg_data); }
    bool hasSpkMemory() const { return static_cast<bool>(m_spk_data); }
    bool hasEvtArray() const { return static_cast<bool>(m_evt_array); }

    const wxString& recName() const { return m_rec_name; }
    wxString ecgCacheFileName() const { return m_rec_name + "_ecg.sig"; }
    wxString icgCacheFileName() const { return m_rec_name + "_icg.sig"; }

    // Releases the buffers and raw events, empties the displayed list, forgets
    // the audio file and deletes the cache files.
    void clearMemory();
    // Writes the ECG cache file. 0 on success; -1 without ECG data; -2 when
    // the cache file could not be written (the trace then finds no data).
    int filterEcgData();
    // Builds the displayed list from the raw events: -1 without raw events;
    // otherwise 1 (a list already built is left as it is).
    int fillEventList();
    const ArrayOfVeyEvents& getEventList() const { return m_filtered_evt_array; }

    // Writes the speech samples to a new temporary AU file: 1 when there is no
    // speech buffer, 2 after writing it, -3 when writing failed.
    int convertAudioData();
    // Full path of the audio file, or empty when there is none.
    wxString auCacheFileName() const;
    const wxFileName& auFile() const { return m_auFileName; }
    bool isLoadedAu() const { return m_isLoadedAu; }

private:
    void removeCacheFiles() const;

    const VeyEventConfig& m_availableCodes;
    bool m_isLoadedAu = false;
    wxString m_rec_name;
    std::unique_ptr<wxMemoryBuffer> m_ecg_data;
    std::unique_ptr<wxMemoryBuffer> m_icg_data;
    std::unique_ptr<wxMemoryBuffer> m_spk_data;
    wxFileName m_auFileName;
    std::unique_ptr<ArrayOfSectorEvents> m_evt_array;
    ArrayOfVeyEvents m_filtered_evt_array;
};
