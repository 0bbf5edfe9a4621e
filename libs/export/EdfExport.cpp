#include "EdfExport.h"

#include "AsciiText.h"
#include "EdfAnnotations.h"
#include "ExportFiles.h"
#include "ExportRecord.h"
#include "ExportWriting.h"
#include "UtcTime.h"

#include <edflib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/regex.h>

namespace EdfExport {

namespace {

// Closes an EDFlib handle left open on an early return.
class EdfHandle {
public:
    explicit EdfHandle(int handle) : m_handle(handle) {}
    ~EdfHandle()
    {
        if (m_handle >= 0)
            edfclose_file(m_handle);
    }
    EdfHandle(const EdfHandle&) = delete;
    EdfHandle& operator=(const EdfHandle&) = delete;
    int get() const { return m_handle; }
    bool close()
    {
        const int handle = m_handle;
        m_handle = -1;
        return edfclose_file(handle) == 0;
    }

private:
    int m_handle;
};

// EDFlib writes through a stream of its own and does not tell when a write
// fails: on a full disk it reports success for a truncated file. So it writes
// into memory, a file without a name that it opens by its /proc path; the
// result is checked against its own header and then written to disk with
// checked writes (ExportFiles).
class MemoryFile {
public:
    MemoryFile() : m_fd(::memfd_create("corda-edf", MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    wxString path() const { return wxString::Format("/proc/self/fd/%d", m_fd); }

private:
    int m_fd;
};

// A number of an EDF header field (ASCII, padded with blanks); -1 when it is none.
long long headerNumber(const std::string& header, size_t offset, size_t length)
{
    if (offset + length > header.size())
        return -1;
    const std::string field = header.substr(offset, length);
    char* end = nullptr;
    const long long value = std::strtoll(field.c_str(), &end, 10);
    if (end == field.c_str() || field.find_first_not_of(' ', size_t(end - field.c_str())) != std::string::npos)
        return -1;
    return value;
}

// The size of the EDF+ file that EDFlib wrote into fd, or -1 when the file is
// not the one asked for: a header of 256 bytes plus 256 per signal, the
// expected numbers of signals and data records, and a data record (2 bytes a
// sample, the samples per record of each signal) for each.
long long completeSize(int fd, int signals, long long records)
{
    const size_t headerBytes = 256 * size_t(signals + 1);
    std::string header(headerBytes, '\0');
    if (::pread(fd, &header[0], headerBytes, 0) != static_cast<ssize_t>(headerBytes))
        return -1;
    if (headerNumber(header, 184, 8) != static_cast<long long>(headerBytes) ||
        headerNumber(header, 236, 8) != records || headerNumber(header, 252, 4) != signals)
        return -1;
    long long recordBytes = 0;
    for (int s = 0; s < signals; ++s) {
        const long long samples = headerNumber(header, 256 + 216 * size_t(signals) + 8 * size_t(s), 8);
        if (samples <= 0)
            return -1;
        recordBytes += 2 * samples;
    }
    const long long size = static_cast<long long>(headerBytes) + records * recordBytes;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size != size)
        return -1;
    return size;
}

// Copies size bytes of fd into the file files started last.
bool copyInto(ExportFiles& files, int fd, long long size)
{
    std::vector<char> chunk(1 << 20);
    for (long long at = 0; at < size;) {
        const size_t want = static_cast<size_t>(std::min<long long>(size - at, static_cast<long long>(chunk.size())));
        const ssize_t got = ::pread(fd, chunk.data(), want, off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !files.write(chunk.data(), size_t(got)))
            return false;
        at += got;
    }
    return true;
}

struct SignalLayout {
    const char* label;
    const char* unit;
    double gain;
};

bool setSignal(int handle, int signal, const SignalLayout& layout)
{
    const double zero = ExportRecord::ADC_ZERO;
    return edf_set_samplefrequency(handle, signal, SAMPLES_PER_RECORD) == 0 &&
           edf_set_digital_minimum(handle, signal, 0) == 0 && edf_set_digital_maximum(handle, signal, 255) == 0 &&
           edf_set_physical_minimum(handle, signal, (0 - zero) / layout.gain) == 0 &&
           edf_set_physical_maximum(handle, signal, (255 - zero) / layout.gain) == 0 &&
           edf_set_label(handle, signal, layout.label) == 0 && edf_set_physical_dimension(handle, signal, layout.unit) == 0;
}

// A date of birth entered as D/M/YYYY (or with dots or dashes); false for anything else.
bool birthDate(const wxString& text, int& year, int& month, int& day)
{
    static const wxRegEx date("^([0-9]{1,2})[./-]([0-9]{1,2})[./-]([0-9]{4})$");
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (!date.Matches(trimmed))
        return false;
    long d = 0, m = 0, y = 0;
    date.GetMatch(trimmed, 1).ToLong(&d);
    date.GetMatch(trimmed, 2).ToLong(&m);
    date.GetMatch(trimmed, 3).ToLong(&y);
    if (y < 1800 || y > 3000 || m < 1 || m > 12 || d < 1 ||
        d > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(m - 1), int(y)))
        return false;
    year = int(y);
    month = int(m);
    day = int(d);
    return true;
}

// EDF+ subfields hold no spaces: EDFlib turns them into "_" itself.
void setHeader(int handle, const ExportRecord& record)
{
    const ExportPatient& p = record.patient;
    if (!p.id.empty())
        edf_set_patientcode(handle, AsciiText::Transliterate(p.id).c_str());
    wxString name = p.surname;
    if (!p.forename.empty())
        name += (name.empty() ? "" : ", ") + p.forename;
    if (!name.empty())
        edf_set_patientname(handle, AsciiText::Transliterate(name).c_str());
    int year = 0, month = 0, day = 0;
    if (birthDate(p.dateOfBirth, year, month, day))
        edf_set_birthdate(handle, year, month, day);

    // The device clock's fields as they are (UTC); EDF+'s date for "unknown" otherwise.
    int f[6] = {1985, 1, 1, 0, 0, 0};
    const wxString stamp = UtcTime::Format(record.start, "%Y %m %d %H %M %S");
    if (!stamp.empty())
        std::sscanf(stamp.utf8_str(), "%d %d %d %d %d %d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    if (f[0] < 1985 || f[0] > 2084)
        f[0] = 1985, f[1] = 1, f[2] = 1, f[3] = f[4] = f[5] = 0;
    edf_set_startdatetime(handle, f[0], f[1], f[2], f[3], f[4], f[5]);

    // The record name holds the device's serial number. (EDFlib keeps only
    // what fits of the last subfield: the recording field is 80 characters.)
    edf_set_equipment(handle, "Veyrant_PAD");
    edf_set_recording_additional(handle, AsciiText::Transliterate(record.recordName).c_str());
}

} // namespace

ExportResult Write(const ExportRecord& record, const wxString& path)
{
    if (record.ecg.empty())
        return ExportWriting::NoSignal(record.recordName);
    const int signals = record.hasIcg() ? 2 : 1;
    const long long samples = static_cast<long long>(record.ecg.size());
    long long records = (samples + SAMPLES_PER_RECORD - 1) / SAMPLES_PER_RECORD;
    const std::vector<EdfAnnotations::Annotation> annotations = EdfAnnotations::Of(record);
    const long long events = static_cast<long long>(annotations.size());
    records = std::max(records, (events + MAX_ANNOTATION_SIGNALS - 1) / MAX_ANNOTATION_SIGNALS);
    const int annotationSignals =
        int(std::clamp<long long>((events + records - 1) / records, 1, MAX_ANNOTATION_SIGNALS));

    MemoryFile memory;
    if (!memory.ok()) {
        wxLogError("EDF export: no memory file for %s: %s", path, std::strerror(errno));
        return ExportWriting::CannotWrite(path);
    }
    EdfHandle edf(edfopen_file_writeonly(memory.path().fn_str(), EDFLIB_FILETYPE_EDFPLUS, signals));
    if (edf.get() < 0) {
        wxLogError("EDF export: EDFlib cannot open a file for %s (%d)", path, edf.get());
        return ExportWriting::CannotWrite(path);
    }
    const int h = edf.get();
    bool ok = edf_set_datarecord_duration(h, RECORD_SECONDS * 100000) == 0 &&
              edf_set_number_of_annotation_signals(h, annotationSignals) == 0 &&
              setSignal(h, 0, {"ECG", "mV", ExportRecord::ECG_GAIN}) &&
              (signals < 2 || setSignal(h, 1, {"ICG", "Ohm", ExportRecord::ICG_GAIN}));
    if (!ok) {
        wxLogError("EDF export: EDFlib refused the signal parameters");
        return ExportWriting::CannotWrite(path);
    }
    setHeader(h, record);

    std::vector<short> block(SAMPLES_PER_RECORD);
    for (long long r = 0; ok && r < records; ++r) {
        for (int s = 0; ok && s < signals; ++s) {
            const std::vector<uint8_t>& data = s == 0 ? record.ecg : record.icg;
            const long long first = r * SAMPLES_PER_RECORD;
            const long long n = std::clamp<long long>(samples - first, 0, SAMPLES_PER_RECORD);
            for (long long i = 0; i < n; ++i)
                block[size_t(i)] = short(data[size_t(first + i)]);
            std::fill(block.begin() + n, block.end(), short(ExportRecord::ADC_ZERO));
            ok = edfwrite_digital_short_samples(h, block.data()) == 0;
        }
    }
    for (const EdfAnnotations::Annotation& annotation : annotations) {
        if (!ok)
            break;
        ok = edfwrite_annotation_utf8(h, annotation.onset, annotation.duration, annotation.text.c_str()) == 0;
    }
    const long long size = edf.close() && ok ? completeSize(memory.fd(), signals + annotationSignals, records) : -1;
    if (size < 0) {
        wxLogError("EDF export: EDFlib did not write all of %s", path);
        return ExportWriting::CannotWrite(path);
    }

    const wxFileName target(path);
    const wxString name = target.GetFullName();
    ExportFiles files(target.GetPath());
    if (!files.create(name) || !copyInto(files, memory.fd(), size) || !files.commit())
        return ExportWriting::FilesFailed(files);
    return ExportWriting::Written(files, {name});
}

} // namespace EdfExport
