/*
 * Holds one incident's ECG and ICG samples, speech bytes and raw events in buffers made on first
 * use, and turns them into what the viewer shows: a filtered ECG cache file, a filtered event list
 * with shock labels, and an AU audio file. saveToRepository stores the buffers as a WFDB record in
 * the repository, with an event file and an optional audio file next to it. loadFromRepository
 * clears everything and then fills the buffers back from such a record. The display forms are
 * built from the buffers, so they must be filled by a load or by the caller first.
 * removeCacheFiles deletes the cache files in clearMemory and in the destructor, so no cache
 * outlives the incident or a reload.
 */
#include "Incident.h"

#include "AUWrite.h"
#include "BPFilter.h"
#include "BasicUI.h"
#include "ByteOrder.h"
#include "StagedFiles.h"
#include "UserFiles.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"
#include "WFDBWrapper.h"

#include <algorithm>
#include <vector>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

const wxString Incident::EVENT_EXT = ".evt";
const wxString Incident::AUDIO_AU_EXT = ".au";
const wxString Incident::AUDIO_OLD_EXT = ".spk";

namespace {
// Starting size of each signal buffer: 51200 bytes is 200 signal sectors of 256 samples for one
// channel. The buffer grows past it as data is added.
const size_t SignalCapacity = 51200;
const size_t SpeechCapacity = 1228800;
// Progress updates while filtering, one per this many samples.
const size_t FilterProgressStep = 16384;
// A check-patient prompt this close (in samples) to the first displayed event replaces it.
const long long CheckPatientWindow = 200;
// The ICG channel's gain in the signal record: ADC units per ohm.
const float IcgGain = 194.0276f;
// Samples are unsigned 8-bit, so this value stands for zero in the record.
const int AdcZero = 127;
// Event files are read this far at most (1.6 million records).
const size_t MaxEventFileSize = 16 * 1024 * 1024;
// Audio files are copied through a buffer of this size.
const size_t CopyBufferSize = 256 * 1024;
} // namespace

// The buffers stay empty until the memory accessors or loadFromRepository create them.
Incident::Incident(const VeyEventConfig& codes, const wxString& recordName)
    : m_availableCodes(codes), m_rec_name(recordName)
{
}

Incident::~Incident()
{
    // Deleting the caches here keeps the ECG and ICG cache files from being left behind when the
    // incident goes away.
    removeCacheFiles();
}

wxMemoryBuffer& Incident::ecgMemory()
{
    // The buffer is made with SignalCapacity bytes of room but a data length of 0. Callers append
    // to it or size it with GetWriteBuf.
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

void Incident::removeCacheFiles()
{
    // A file of the incident's name that it did not write goes too, unless
    // another process holds it.
    if (m_ecgCache.IsHeld())
        m_ecgCache.Remove();
    else
        UserFiles::RemoveIfUnlocked(ecgCacheFileName());
    // The ICG cache is removed by name whenever it exists, with no lock check as the ECG cache
    // has.
    if (wxFileExists(icgCacheFileName()))
        wxRemoveFile(icgCacheFileName());
}

void Incident::clearMemory()
{
    // Once the buffers are gone, filterEcgData and fillEventList return -1 and convertAudioData
    // returns 1 until the buffers are filled again.
    m_ecg_data.reset();
    m_icg_data.reset();
    m_spk_data.reset();
    m_evt_array.reset();
    m_filtered_evt_array.clear();
    m_auFileName.Clear();
    m_isLoadedAu = false;
    removeCacheFiles();
}

// Band-pass filters each ECG sample and writes the output as 4-byte big-endian words to the ECG
// cache. Returns -1 without ECG data, -2 when the cache cannot be written, else 0.
int Incident::filterEcgData()
{
    if (!m_ecg_data)
        return -1;
    const unsigned char* ecg = static_cast<const unsigned char*>(m_ecg_data->GetData());
    const size_t count = m_ecg_data->GetDataLen();
    // The progress range is an int, so larger counts are clamped to 0x7FFFFFFF. With no samples
    // the range is set to 1 so the bar still has a maximum above zero.
    const int range = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
    std::unique_ptr<BasicUI::Progress> progress =
        BasicUI::MakeProgress(wxGetTranslation(wxTRANSLATE("Formatting ECG data for display")),
                              wxGetTranslation(wxTRANSLATE("Progress...")), range > 0 ? range : 1,
                              BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);

    BPFilter filter(AED_SAMPLE_FREQ, 20.0f, 1.0f);
    const size_t skip = static_cast<size_t>(filter.getFilterDelay()); // outputs before this are dropped
    // The first skip outputs are dropped because of the filter's delay. Example: 1000 samples with
    // a delay of 10 give 990 words, 3960 bytes. When the delay reaches the sample count, an empty
    // cache is written.
    std::vector<unsigned char> out(count > skip ? (count - skip) * 4 : 0);
    unsigned char* p = out.data();
    for (size_t i = 0; i < count; ++i) {
        const int y = filter.filter(ecg[i]);
        if (i >= skip) {
            // A negative filter output is stored as its two's-complement 32-bit pattern.
            ByteOrder::write_u32be(p, static_cast<uint32_t>(y));
            p += 4;
        }
        if (progress && (i + 1) % FilterProgressStep == 0)
            progress->Update(static_cast<int>(i + 1));
    }

    int result = 0;
    if (!m_ecgCache.Write(ecgCacheFileName(), out.data(), out.size())) {
        wxLogError("Could not write the ECG cache file %s", ecgCacheFileName());
        result = -2;
    }
    if (progress)
        progress->Update(range > 0 ? range : 1);
    return result;
}

// Returns -1 without raw events, otherwise 1. A list built once is kept, so a second call does not
// rebuild it; clearMemory empties it.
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
    // Paediatric mode anywhere in the incident turns every shock label into "(50J)", including
    // shocks recorded before the mode event.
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
        // These four events are decoded even when the catalogue would hide them, because they set
        // the state used by later labels. They are still added only if their own filter allows it.
        const bool changesLabels =
            mnemonic == checkPatientEvt || mnemonic == monitor || mnemonic == energyLevel || mnemonic == shock;
        if (!changesLabels && !entry->getFilter())
            continue;

        VeyEvent evt(m_availableCodes, raw);
        if (mnemonic == checkPatientEvt) {
            checkPatient = true;
            // The gap is measured to the first event in the list, not the last. Example: first
            // shown event at 1000 and check-patient at 1150 gives 150 < 200, so the first event is
            // removed.
            if (!m_filtered_evt_array.empty() &&
                static_cast<long long>(evt.getTime()) - m_filtered_evt_array.front().getTime() < CheckPatientWindow)
                m_filtered_evt_array.erase(m_filtered_evt_array.begin());
        } else if (mnemonic == monitor) {
            // Only the first monitor event after each check-patient is kept; further ones are
            // skipped until another check-patient arrives.
            if (!checkPatient)
                continue;
            checkPatient = false;
        } else if (mnemonic == energyLevel) {
            const wxString& sub = evt.getSubMnemonic();
            // Example: "ELEVEL_150J" gives "150J"; any other sub-mnemonic gives "XXXJ". A shock
            // before any energy event is labelled with empty parentheses.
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

// Returns 1 without speech, -3 when no temporary name can be had or the AU file cannot be written
// (the part written is removed), and 2 on success. The new file is marked as not loaded, so saving
// moves it rather than copies it.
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

bool Incident::stageEventFile(StagedFiles& files, const wxString& record) const
{
    // Each event is written as a 10-byte record: u16 code, then u32 parameter, then u32 sample
    // time, all big-endian. This is the same layout readEventFile parses. m_evt_array must exist;
    // saveToRepository checks that before calling.
    std::vector<unsigned char> bytes(m_evt_array->size() * SectorEvent::RECORD_SIZE);
    unsigned char* p = bytes.data();
    for (const SectorEvent& e : *m_evt_array) {
        ByteOrder::write_u16be(p, static_cast<uint16_t>(e.getCode()));
        ByteOrder::write_u32be(p + 2, static_cast<uint32_t>(e.getParam()));
        ByteOrder::write_u32be(p + 6, static_cast<uint32_t>(e.getSamps()));
        p += SectorEvent::RECORD_SIZE;
    }
    wxFile* file = files.create(record + EVENT_EXT);
    if (!file || file->Write(bytes.data(), bytes.size()) != bytes.size()) {
        wxLogError("Couldn't write the event file %s", record + EVENT_EXT);
        return false;
    }
    return true;
}

// 0 without audio, 1 when the audio was staged, -4 / -5 when it could not be
// copied / moved.
int Incident::stageAudio(StagedFiles& files, const wxString& record) const
{
    if (!m_auFileName.IsOk())
        return 0;
    // Audio loaded from the repository is copied. A temporary AU file is moved: it is copied here
    // and deleted after the commit in saveToRepository.
    const int failure = m_isLoadedAu ? -4 : -5;
    wxFile source;
    wxFile* target = nullptr;
    // target is created only when the source opens, so the loop never runs with a null target.
    bool ok = source.Open(m_auFileName.GetFullPath()) && (target = files.create(record + AUDIO_AU_EXT)) != nullptr;
    std::vector<char> buffer(CopyBufferSize);
    while (ok) {
        const ssize_t got = source.Read(buffer.data(), buffer.size());
        if (got <= 0) {
            // A negative read is a failure; 0 is a clean end of file.
            ok = got == 0;
            break;
        }
        ok = target->Write(buffer.data(), static_cast<size_t>(got)) == static_cast<size_t>(got);
    }
    if (!ok) {
        wxLogError(m_isLoadedAu ? "Couldn't copy the audio file %s" : "Couldn't move the audio file %s",
                   m_auFileName.GetFullPath());
        return failure;
    }
    return 1;
}

// Returns -1 when the repository or the data is missing, the lengths differ, the event file fails
// or the commit fails. Returns -3 for WFDB failures, -4 or -5 for audio failures, 0 when saved
// without audio and 4 when saved with audio.
int Incident::saveToRepository(const wxString& record)
{
    wxLogMessage("Saving to repository");
    const wxString& repository = WFDBWrapper::REPOSITORY;
    // The records are the user's patients' data: the folder is the user's alone.
    if (!wxDirExists(repository) && !wxFileName::Mkdir(repository, 0700)) {
        wxLogError("Failed to create Repository Directory");
        return -1;
    }
    if (!m_ecg_data || !m_evt_array)
        return -1;
    const size_t frames = m_ecg_data->GetDataLen();
    // An ICG buffer makes a two-signal record with the ICG gain; without one, only ECG is written.
    const bool twoSignals = static_cast<bool>(m_icg_data);
    if (twoSignals && m_icg_data->GetDataLen() != frames) {
        wxLogError("The ICG data (%zu samples) and the ECG data (%zu samples) differ in length",
                   m_icg_data->GetDataLen(), frames);
        return -1;
    }

    // Every file is written under a temporary name first; the header, written
    // last, completes the record when all are put in place.
    StagedFiles files(repository);
    int audio = 0;
    {
        WFDBWrapper wrapper;
        wrapper.setOutput(files);
        const wxString sigFile = record + WFDBWrapper::SIG_EXT;
        const int created = twoSignals ? wrapper.CreateEIFile(record, sigFile, IcgGain, AdcZero)
                                       : wrapper.CreateFileA(record, sigFile, AdcZero);
        if (created < 0) {
            wxLogError("Couldn't create WFDB : %d", created);
            return -3;
        }
        const unsigned char* ecg = static_cast<const unsigned char*>(m_ecg_data->GetData());
        const unsigned char* icg = twoSignals ? static_cast<const unsigned char*>(m_icg_data->GetData()) : nullptr;
        bool written = true;
        for (size_t i = 0; i < frames && written; ++i) {
            wrapper.writeSample(0, ecg[i]);
            if (icg)
                wrapper.writeSample(1, icg[i]);
            // Each frame is flushed as soon as it is written. The first failed flush ends the
            // loop.
            written = wrapper.flush() >= 0;
        }
        if (!written) {
            wxLogError("Couldn't write the WFDB signal file %s", sigFile);
            return -3;
        }
        if (!stageEventFile(files, record))
            return -1;
        audio = stageAudio(files, record);
        if (audio < 0)
            return audio;
        if (!wrapper.close(record))
            return -3;
    }

    if (!files.commit()) {
        const wxString failed = files.failedName();
        // A header or signal file that cannot be put in place is logged and gives -1. A failed
        // audio file gives the same code as a failed copy or move.
        if (failed == record + WFDBWrapper::HEADER_EXT || failed == record + WFDBWrapper::SIG_EXT)
            wxLogError("Record %s not saved: %s could not be put in place", record, failed);
        else if (failed == record + AUDIO_AU_EXT)
            return m_isLoadedAu ? -4 : -5;
        return -1;
    }
    if (audio == 0)
        return 0;

    wxFileName target(files.targetPath(record + AUDIO_AU_EXT));
    target.MakeAbsolute();
    wxFileName source(m_auFileName);
    source.MakeAbsolute();
    // A moved temporary file is deleted unless it is the target itself. The incident then points
    // at the repository copy, so later saves copy that file instead of moving it.
    if (!m_isLoadedAu && source != target && !wxRemoveFile(source.GetFullPath()))
        wxLogWarning("Couldn't remove the moved audio file %s", source.GetFullPath());
    m_auFileName = target;
    m_isLoadedAu = true;
    return 4;
}

// Returns openFile's negative code when the record cannot be opened, and -2 or -3 (one or two
// signals) when fewer frames are read than the header states. Returns -3 without an event file, 3
// without audio and 1 with audio. A record with another signal count leaves the buffers empty but
// still loads its events.
int Incident::loadFromRepository(const wxString& record)
{
    wxLogMessage("Loading from repository");
    clearMemory();
    {
        WFDBWrapper wrapper;
        const int nsig = wrapper.openFile(record);
        if (nsig < 0) {
            wxLogError("The header or signal file of record %s cannot be read", record);
            return nsig;
        }
        // A negative sample count is treated as zero frames.
        const size_t frames = static_cast<size_t>(std::max(0L, wrapper.getNumSamples()));
        if (nsig == 1 || nsig == 2) {
            // The header's count is no larger than the signal file (openFile checks).
            wxMemoryBuffer& ecgBuffer = ecgMemory();
            char* ecg = static_cast<char*>(ecgBuffer.GetWriteBuf(frames));
            wxMemoryBuffer* icgBuffer = nsig == 2 ? &icgMemory() : nullptr;
            char* icg = icgBuffer ? static_cast<char*>(icgBuffer->GetWriteBuf(frames)) : nullptr;
            size_t read = 0;
            for (; read < frames && wrapper.readVec() >= 1; ++read) {
                ecg[read] = static_cast<char>(wrapper.getSample(0));
                if (icg)
                    icg[read] = static_cast<char>(wrapper.getSample(1));
            }
            // Only the frames actually read are kept as the buffer lengths, so a short signal file
            // leaves matching ECG and ICG lengths.
            ecgBuffer.UngetWriteBuf(read);
            if (icgBuffer)
                icgBuffer->UngetWriteBuf(read);
            if (read < frames)
                return nsig == 1 ? -2 : -3;
        }
    }

    // The event and audio files are looked for in the folder that holds the record's header.
    const wxString folder = wxFileName(WFDBWrapper::findFilePath("header", record)).GetPath();
    const wxString eventPath = wxFileName(folder, record + EVENT_EXT).GetFullPath();
    if (!wxFileExists(eventPath))
        return -3;
    readEventFile(eventPath);

    const wxFileName audio(folder, record + AUDIO_AU_EXT);
    if (!audio.FileExists())
        return 3;
    if (m_auFileName.IsOk()) {
        wxLogMessage("Record %s: the recording of the previous record is let go", record);
        m_auFileName.Clear();
    }
    m_auFileName = audio;
    m_isLoadedAu = true;
    return 1;
}

// Appends to any events already held, reading at most 16 MiB. Example: a 25-byte file gives two
// events; at offset 20 the code fits but the parameter at 22–25 does not, so it warns and stops.
// The final check then warns as well, since 20 differs from 25.
void Incident::readEventFile(const wxString& path)
{
    ArrayOfSectorEvents& events = evtArray();
    wxFile file;
    std::vector<unsigned char> bytes;
    wxFileOffset length = 0;
    if (!file.Open(path))
        wxLogWarning("Couldn't read the event file %s", path);
    else if ((length = file.Length()) > 0) {
        bytes.resize(std::min(static_cast<size_t>(length), MaxEventFileSize));
        const ssize_t got = file.Read(bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    const size_t size = bytes.size();
    events.reserve(size / SectorEvent::RECORD_SIZE);
    for (size_t offset = 0; offset < size; offset += SectorEvent::RECORD_SIZE) {
        uint16_t code;
        int32_t param, samps;
        if (!ByteOrder::read_u16be(bytes.data(), size, offset, code)) {
            wxLogWarning("Event file %s ends inside an event code", path);
            break;
        }
        if (!ByteOrder::read_i32be(bytes.data(), size, offset + 2, param)) {
            wxLogWarning("Event file %s ends inside an event parameter", path);
            break;
        }
        if (!ByteOrder::read_i32be(bytes.data(), size, offset + 6, samps)) {
            wxLogWarning("Event file %s ends inside an event time", path);
            break;
        }
        events.emplace_back(code, param, samps);
    }
    if (static_cast<wxFileOffset>(events.size() * SectorEvent::RECORD_SIZE) != length)
        wxLogWarning("Didn't retrieve all incidents from file");
}
