/*
 * Turns one record's files, read from an archive into memory, into files of the repository.
 * entryRefusal judges each entry by kind and name, and upgrade() converts old event and spk files.
 * stage() refuses damaged records, calls readable() to check that the header, signal and event
 * files agree, then writes the files into a StagedFiles set in WriteOrder. remove() deletes them
 * again after a commit. upgrade() must run before stage(), which writes no spk file and checks the
 * event bytes as they stand.
 */
#include "ArchivedRecord.h"

#include "AUWrite.h"
#include "SectorEvent.h"
#include "StagedFiles.h"
#include "WFDBHeader.h"
#include "WFDBWrapper.h"

#include <cstdint>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {
// An old sector is 512 bytes: a 10-byte head, 500 bytes of records, then 2 bytes that are dropped.
const size_t SectorSize = 512;
const size_t SectorHead = 10;
const size_t SectorRecords = 500;
const unsigned char OldEventMark = 0x11;

// The files of a record in the order they are put in place: the header last.
const char* const WriteOrder[] = {"dat", "evt", "au", "header"};
// spk is accepted so that upgrade() can turn it into au; it is not in WriteOrder and is never
// written.
const char* const RecordExtensions[] = {"header", "dat", "evt", "au", "spk"};
const int MethodStored = 0;
const int MethodDeflated = 8;
} // namespace

// Kind is checked before name, so the log gives the first reason. details.db is accepted by its
// exact name before the path checks and leaves record and extension empty.
wxString ArchivedRecord::entryRefusal(const ZipDirectoryEntry& entry, const wxString& name, wxString& record,
                                      wxString& extension)
{
    record.clear();
    extension.clear();
    if (entry.isSymbolicLink())
        return "a symbolic link";
    if (entry.isFolder())
        return "a folder";
    if (entry.isEncrypted())
        return "encrypted";
    if (entry.method != MethodStored && entry.method != MethodDeflated)
        return "compressed by a method other than deflate";
    // An empty name stands for stored bytes that are not text, as ArchiveReader::name gives them.
    if (name.empty())
        return "its name is not UTF-8 text";
    if (name == "details.db")
        return wxString();
    if (name.StartsWith("/"))
        return "an absolute path";
    if (name.Contains(".."))
        return "a name with \"..\"";
    if (name.Contains("/"))
        return "a name with a folder part";
    if (name.Contains("\\"))
        return "a name with a backslash";
    // The last dot splits the name: "R1.2.dat" gives record "R1.2" and extension "dat", and
    // isPlainRecordName then judges "R1.2".
    const size_t dot = name.rfind('.');
    if (dot == wxString::npos)
        return "not a record file";
    const wxString ext = name.Mid(dot + 1);
    bool known = false;
    for (const char* e : RecordExtensions)
        known = known || ext == e;
    if (!known)
        return "not a record file";
    if (!WFDBWrapper::isPlainRecordName(name.Left(dot)))
        return "not a plain record name";
    record = name.Left(dot);
    extension = ext;
    return wxString();
}

// Tries UTF-8 first and falls back to Latin-1, where each byte is one character, so only an empty
// raw name gives an empty result. Bytes below 0x20 and DEL become '?', which keeps a name on one
// log line.
wxString ArchivedRecord::shownName(const std::string& rawName)
{
    wxString shown = wxString::FromUTF8(rawName.data(), rawName.size());
    if (shown.empty() && !rawName.empty())
        shown = wxString(rawName.data(), wxConvISO8859_1, rawName.size());
    for (wxString::iterator it = shown.begin(); it != shown.end(); ++it) {
        if (*it < 0x20 || *it == 0x7F)
            *it = '?';
    }
    return shown;
}

bool ArchivedRecord::isOldEventFile(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 2 && bytes[0] == OldEventMark && bytes[1] == OldEventMark;
}

bool ArchivedRecord::upgrade(wxString& why)
{
    auto evt = files.find("evt");
    if (evt != files.end() && isOldEventFile(evt->second)) {
        wxLogMessage("Upgrading old evt file");
        const std::vector<unsigned char>& old = evt->second;
        // Only whole sectors convert: 1,024 bytes give two sectors and 1,000 bytes of records,
        // while a 1,000-byte file is refused.
        if (old.size() % SectorSize != 0) {
            wxLogError("%s can't be imported from old format.  It appears to be invalid.", name);
            why = _("its event file is of the old kind and incomplete");
            return false;
        }
        std::vector<unsigned char> records;
        records.reserve(old.size() / SectorSize * SectorRecords);
        for (size_t at = 0; at < old.size(); at += SectorSize)
            records.insert(records.end(), old.begin() + at + SectorHead, old.begin() + at + SectorHead + SectorRecords);
        evt->second.swap(records);
    }
    auto spk = files.find("spk");
    if (spk != files.end()) {
        wxLogMessage("Converting old spk to au");
        std::vector<unsigned char> au;
        if (!AUWrite::encode(spk->second.data(), spk->second.size(), au)) {
            why = _("its audio file cannot be converted");
            return false;
        }
        // files["au"] creates or replaces the entry, so a converted spk replaces any au the
        // archive also held.
        files["au"].swap(au);
        files.erase("spk");
    }
    return true;
}

bool ArchivedRecord::readable(wxString& why) const
{
    const auto header = files.find("header");
    const auto dat = files.find("dat");
    const auto evt = files.find("evt");
    if (header == files.end() || dat == files.end()) {
        why = _("its header or signal file is missing from the archive");
        return false;
    }
    if (evt == files.end()) {
        wxLogWarning("Record %s has no event file", name);
        why = _("its event file is missing from the archive");
        return false;
    }

    WFDBHeader parsed;
    const std::vector<unsigned char>& text = header->second;
    if (parsed.parse(reinterpret_cast<const char*>(text.data()), text.size(), name) != 0) {
        wxLogWarning("The header of record %s cannot be read", name);
        why = _("its header cannot be read");
        return false;
    }
    const size_t nsig = parsed.signals.size();
    // ownFile starts true only for one or two signals and stays true only when every signal names
    // this record's own signal file.
    bool ownFile = nsig == 1 || nsig == 2;
    for (const WFDBSignalInfo& signal : parsed.signals)
        ownFile = ownFile && signal.fname == name + WFDBWrapper::SIG_EXT;
    if (!ownFile) {
        wxLogWarning("The header of record %s describes %zu signals, not one or two in %s", name, nsig,
                     name + WFDBWrapper::SIG_EXT);
        why = _("its header does not describe one or two signals in its own signal file");
        return false;
    }
    if (parsed.nsamp == 0) {
        wxLogWarning("The header of record %s gives no sample count", name);
        why = _("its header gives no samples");
        return false;
    }

    // Format 8: one byte a sample, the signals' samples frame by frame.
    const std::vector<unsigned char>& signal = dat->second;
    // starts[0] is used as the byte where the samples begin in R.dat. For example, offset 0, 1,000
    // samples and two signals need exactly 2,000 bytes.
    const long long start = parsed.starts[0];
    const unsigned long long frames = static_cast<unsigned long long>(parsed.nsamp);
    if (static_cast<unsigned long long>(start) > signal.size() || signal.size() - start != frames * nsig) {
        wxLogWarning("%s holds %zu bytes; its header gives %llu samples of %zu signals from byte %lld",
                     name + WFDBWrapper::SIG_EXT, signal.size(), frames, nsig, start);
        why = _("its signal file does not hold the number of samples its header gives");
        return false;
    }
    // Each byte is the difference from the signal's previous sample; the
    // reader compares the sum of the samples with the header's checksum,
    // both kept to 16 bits, and a record whose sums differ does not open.
    const unsigned char* const samples = signal.data() + start;
    for (size_t s = 0; s < nsig; ++s) {
        const WFDBSignalInfo& info = parsed.signals[s];
        if (info.nsamp == 0)
            continue; // the header gives no checksum
        // Sums are unsigned 32-bit and wrap on overflow, and only the low 16 bits are compared.
        // For example, initval 0 and bytes 0x01, 0xFF give samples 1 then 0 and a sum of 1, which
        // matches a checksum of 1 or of 65,537.
        uint32_t sample = static_cast<uint32_t>(info.initval);
        uint32_t sum = 0;
        for (unsigned long long f = 0; f < frames; ++f) {
            sample += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(samples[f * nsig + s])));
            sum += sample;
        }
        if (((static_cast<uint32_t>(info.cksum) - sum) & 0xffffu) != 0) {
            wxLogWarning("Signal %zu of record %s does not add up to its checksum %d", s, name, info.cksum);
            why = _("its signals do not add up to the checksums in its header");
            return false;
        }
    }

    if (evt->second.size() % SectorEvent::RECORD_SIZE != 0) {
        wxLogWarning("The event file of record %s holds %zu bytes, no whole number of events", name,
                     evt->second.size());
        why = _("its event file does not hold a whole number of events");
        return false;
    }
    return true;
}

bool ArchivedRecord::stage(StagedFiles& staged, wxString& why) const
{
    if (damaged) {
        why = _("it is damaged in the archive");
        return false;
    }
    if (!readable(why))
        return false;
    // mark is the set's size before this record, so a failure discards only this record's
    // temporaries and keeps earlier records staged.
    const size_t mark = staged.size();
    for (const char* ext : WriteOrder) {
        auto file = files.find(ext);
        if (file == files.end())
            continue;
        wxFile* out = staged.create(name + "." + ext);
        const std::vector<unsigned char>& bytes = file->second;
        if (!out || (!bytes.empty() && out->Write(bytes.data(), bytes.size()) != bytes.size())) {
            wxLogError("Cannot write %s into %s", name + "." + ext, staged.folder());
            why = _("its files could not be written");
            staged.discardFrom(mark);
            return false;
        }
    }
    return true;
}

void ArchivedRecord::remove(const wxString& folder) const
{
    // The header first, so that what may be left is no record.
    for (int i = 3; i >= 0; --i) {
        const wxString path = wxFileName(folder, name + "." + WriteOrder[i]).GetFullPath();
        // Only extensions this record holds are deleted, so other files with the record's name but
        // another extension stay.
        if (files.count(WriteOrder[i]) && wxFileName::FileExists(path))
            wxRemoveFile(path);
    }
}
