#pragma once
// The data of one opened incident: the raw event records, the raw ECG, ICG and
// speech bytes (unsigned 8-bit samples), and the decoded events shown to the
// user. It prepares the trace views' data: the filtered ECG in a cache file
// and the displayed event list with its shock labels.
//
// The ECG cache file ("<record name>_ecg.sig" in the working directory): the
// band-pass filtered ECG as 32-bit signed big-endian integers, no header, one
// per input sample from sample 88 on (the filter's delay); its length / 4 is
// the trace length. It is private to the user and held by the incident for as
// long as it exists (EcgCacheFile), so that one left behind by a run that
// ended is told from one in use.
//
// A saved incident is a record R in "Repository": R.header and R.dat, the WFDB
// signal record (see libs/wfdb); R.evt, the raw event records one after the
// other, 10 bytes each (code 16-bit unsigned, parameter 32-bit, time stamp
// 32-bit, all big-endian, see SectorEvent.h), no header, so its size is a
// multiple of 10; and R.au, the voice recording in AU format, when there is one.

#include "EcgCacheFile.h"
#include "SectorEvent.h"
#include "VeyEvent.h"

#include <memory>
#include <wx/buffer.h>
#include <wx/filename.h>
#include <wx/string.h>

class StagedFiles;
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

    // Read-only views for what is derived from the incident (RescueSummary):
    // the catalogue, the raw events (none before their first access) and the
    // number of ECG samples.
    const VeyEventConfig& codes() const { return m_availableCodes; }
    const ArrayOfSectorEvents* rawEvents() const { return m_evt_array.get(); }
    size_t ecgSamples() const { return m_ecg_data ? m_ecg_data->GetDataLen() : 0; }
    // The raw signal samples (null when there is no such buffer) and the
    // impedance's count, for what is derived from the signals (SignalAnalysis).
    const unsigned char* ecgData() const
    {
        return m_ecg_data ? static_cast<const unsigned char*>(m_ecg_data->GetData()) : nullptr;
    }
    const unsigned char* icgData() const
    {
        return m_icg_data ? static_cast<const unsigned char*>(m_icg_data->GetData()) : nullptr;
    }
    size_t icgSamples() const { return m_icg_data ? m_icg_data->GetDataLen() : 0; }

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

    // Writes the record R into "Repository" (created, private to the user,
    // when missing): the signal record, the event file and, when the incident
    // has audio, R.au, copied when it came from the repository, else moved.
    // All files are put in place together, the header last, or none is.
    // 4 when the record and its audio were written, 0 for a record without
    // audio; -1 no repository folder, no ECG data or raw events, or a file
    // not put in place; -3 the signal record could not be created or written;
    // -4 / -5 the audio could not be copied / moved. Afterwards the audio file
    // is R.au and counts as the repository's, so a second save copies it.
    int saveToRepository(const wxString& record);
    // Reads the record R, the header found along the WFDB search path and the
    // other files beside it: 1 with audio, 3 without. Failures: the negative
    // code of WFDBWrapper::openFile; -2 (one signal) or -3 (two) when the
    // samples cannot be read; -3 when there is no event file (the signals stay
    // loaded). An event file whose size is not a multiple of 10 loses its last
    // partial record, with a warning.
    int loadFromRepository(const wxString& record);
    const wxFileName& auFile() const { return m_auFileName; }
    bool isLoadedAu() const { return m_isLoadedAu; }

private:
    void removeCacheFiles();
    bool stageEventFile(StagedFiles& files, const wxString& record) const;
    int stageAudio(StagedFiles& files, const wxString& record) const;
    void readEventFile(const wxString& path);

    const VeyEventConfig& m_availableCodes;
    bool m_isLoadedAu = false;
    wxString m_rec_name;
    std::unique_ptr<wxMemoryBuffer> m_ecg_data;
    std::unique_ptr<wxMemoryBuffer> m_icg_data;
    std::unique_ptr<wxMemoryBuffer> m_spk_data;
    wxFileName m_auFileName;
    std::unique_ptr<ArrayOfSectorEvents> m_evt_array;
    ArrayOfVeyEvents m_filtered_evt_array;
    EcgCacheFile m_ecgCache;
};
