// WFDB signal file in format 8 (R.dat): no header of its own, one byte per
// sample, frames one after the other. A frame holds one sample of each signal
// of the file in signal order (ECG, then ICG for a two-signal record). Each
// byte is a signed 8-bit difference (-128 to 127) between the sample and the
// previous sample of the same signal as a reader rebuilds it; the first
// "previous sample" is the signal's initial value from the header, which we
// set to the first sample, so the first frame is all zeros. A difference
// beyond that range is clipped, and the next difference is taken from the
// clipped value (100, 100, 101, 60 gives 0, 0, 1, -41; 0 then 255 gives 0,
// 127, and the rebuilt sample is 127). A reader adds the differences up from
// the initial value. The header's checksum is the sum of the rebuilt samples
// of the signal, kept to 16 bits and written as a signed number; after the
// last sample a reader compares its own sum with it.
//
// Search path: folders separated by blanks, tabs, line ends, ';' or ':' (not
// a ':' that starts "//", as in a URL, which is not a folder and is skipped).
// A record's files are looked up folder by folder, in each first by their own
// type (R.header) and, for a type longer than three letters, by its first
// three (R.hea).

#include "WFDBWrapper.h"

#include "ByteOrder.h"
#include "StagedFiles.h"

#include <algorithm>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

const wxString WFDBWrapper::REPOSITORY = "Repository";
const wxString WFDBWrapper::SIG_EXT = ".dat";
const wxString WFDBWrapper::HEADER_EXT = ".header";

namespace {
const size_t BufferSize = 64 * 1024;

bool systemLocalClock(std::tm& now)
{
    const std::time_t t = std::time(nullptr);
    return localtime_r(&t, &now) != nullptr;
}

// Letters, digits, '_', '-' and '~', as the library allows in record names,
// and any character beyond ASCII (record types may be named in any language).
bool plainRecordName(const wxString& record)
{
    if (record.empty())
        return false;
    for (wxUniChar c : record) {
        const wxUint32 v = c.GetValue();
        const bool ok = v >= 0x80 ? v >= 0xA0 : ((v >= '0' && v <= '9') || (v >= 'a' && v <= 'z') ||
                                                  (v >= 'A' && v <= 'Z') || v == '_' || v == '-' || v == '~');
        if (!ok)
            return false;
    }
    return true;
}

size_t utf8Length(const wxString& s)
{
    return s.utf8_str().length();
}

std::vector<wxString> searchFolders()
{
    const wxString path = WFDBWrapper::getWFDBPath();
    std::vector<wxString> folders;
    wxString current;
    for (size_t i = 0; i < path.length(); ++i) {
        const wxUniChar c = path[i];
        const bool separator = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' ||
                               (c == ':' && path.Mid(i + 1, 2) != "//");
        if (!separator) {
            current += c;
        } else if (!current.empty()) {
            folders.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        folders.push_back(current);
    // Remote folders (URLs) are not read.
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                 [](const wxString& f) { return f.Contains("://"); }),
                  folders.end());
    return folders;
}

wxString existingFile(const wxString& folder, const wxString& name)
{
    wxFileName file(folder, name);
    if (!file.FileExists())
        return wxString();
    file.MakeAbsolute();
    return file.GetFullPath();
}
} // namespace

WFDBWrapper::LocalClock WFDBWrapper::s_localClock = systemLocalClock;

// One signal file being read, through a buffer.
struct WFDBWrapper::InputGroup {
    wxFile file;
    std::vector<char> buffer = std::vector<char>(BufferSize);
    size_t pos = 0;
    size_t length = 0;
    bool next(signed char& out)
    {
        if (!ByteOrder::fits(length, pos, 1) && !refill())
            return false;
        out = static_cast<signed char>(buffer[pos++]);
        return true;
    }
    bool refill()
    {
        const ssize_t n = file.Read(buffer.data(), buffer.size());
        pos = 0;
        length = n > 0 ? static_cast<size_t>(n) : 0;
        return length > 0;
    }
};

WFDBWrapper::WFDBWrapper()
{
}

WFDBWrapper::~WFDBWrapper()
{
    dropOutput();
    closeInput();
}

wxString WFDBWrapper::getWFDBPath()
{
    wxString path;
    if (wxGetEnv("WFDB", &path))
        return path;
    return "." + wxString(":") + REPOSITORY;
}

wxString WFDBWrapper::findFilePath(const wxString& type, const wxString& record)
{
    if (!plainRecordName(record))
        return wxString();
    for (const wxString& folder : searchFolders()) {
        wxString found = existingFile(folder, record + "." + type);
        if (found.empty() && type.length() > 3)
            found = existingFile(folder, record + "." + type.Left(3));
        if (!found.empty())
            return found;
    }
    return wxString();
}

bool WFDBWrapper::isPlainRecordName(const wxString& record)
{
    return plainRecordName(record);
}

int WFDBWrapper::CreateFileA(const wxString& record, const wxString& /*sigFile*/, int adcZero)
{
    return create(record, 1, 0.0f, adcZero);
}

int WFDBWrapper::CreateEIFile(const wxString& record, const wxString& /*sigFile*/, float icgGain, int adcZero)
{
    return create(record, 2, icgGain, adcZero);
}

int WFDBWrapper::create(const wxString& record, int nsig, float icgGain, int adcZero)
{
    dropOutput();
    const wxString sigFile = record + SIG_EXT;
    const wxString ecgDescription = wxGetTranslation(ECG_DESCRIPTION);
    const wxString icgDescription = wxGetTranslation(ICG_DESCRIPTION);
    if (utf8Length(sigFile) + utf8Length(ecgDescription) > MAX_NAME_AND_DESCRIPTION ||
        (nsig == 2 && utf8Length(sigFile) + utf8Length(icgDescription) > MAX_NAME_AND_DESCRIPTION))
        return -4;
    if (!plainRecordName(record))
        return -1;

    for (WFDBSignalInfo& s : m_siarray)
        s = WFDBSignalInfo();
    for (int s = 0; s < nsig; ++s) {
        WFDBSignalInfo& info = m_siarray[s];
        info.fname = sigFile;
        info.desc = s == 0 ? ecgDescription : icgDescription;
        info.units = s == 0 ? ECG_UNITS : ICG_UNITS;
        info.gain = s == 0 ? ECG_GAIN : icgGain;
        info.group = 0;
        info.fmt = 8;
        info.spf = 1;
        info.bsize = 0;
        info.adcres = 8;
        info.adczero = s == 0 ? adcZero : 127;
        info.baseline = 0;
    }

    if (!mp_output)
        m_ownOutput = std::make_unique<StagedFiles>(".");
    StagedFiles& output = mp_output ? *mp_output : *m_ownOutput;
    mp_sigFile = output.create(sigFile);
    if (!mp_sigFile) {
        dropOutput();
        return -2;
    }
    if (!s_localClock(m_baseTime)) {
        dropOutput();
        return -3;
    }
    m_nosig = nsig;
    m_outBuffer.clear();
    m_outBuffer.reserve(BufferSize);
    std::fill(std::begin(m_outChecksum), std::end(m_outChecksum), 0u);
    m_writeFailed = false;
    return 0;
}

void WFDBWrapper::writeSample(int signal, int value)
{
    if (signal >= 0 && signal < MAX_SIGNALS)
        m_vector[signal] = value;
}

int WFDBWrapper::flush()
{
    if (m_nosig == 0)
        return -1;
    int stat = m_nosig;
    for (int s = 0; s < m_nosig; ++s) {
        WFDBSignalInfo& info = m_siarray[s];
        const int value = m_vector[s];
        if (info.nsamp++ == 0)
            info.initval = m_outSamp[s] = value;
        long long dif = static_cast<long long>(value) - m_outSamp[s];
        if (dif < -128 || dif > 127) {
            dif = dif < 0 ? -128 : 127;
            stat = 0;
        }
        m_outSamp[s] += static_cast<int>(dif);
        m_outBuffer.push_back(static_cast<unsigned char>(static_cast<signed char>(dif)));
        m_outChecksum[s] += static_cast<uint32_t>(m_outSamp[s]);
    }
    if (m_outBuffer.size() >= BufferSize && !writeBuffered())
        stat = -1;
    return m_writeFailed ? -1 : stat;
}

bool WFDBWrapper::writeBuffered()
{
    if (!m_writeFailed && !m_outBuffer.empty() &&
        mp_sigFile->Write(m_outBuffer.data(), m_outBuffer.size()) != m_outBuffer.size())
        m_writeFailed = true;
    m_outBuffer.clear();
    return !m_writeFailed;
}

bool WFDBWrapper::close(const wxString& record)
{
    if (m_nosig == 0)
        return false;
    bool ok = writeBuffered();
    std::vector<WFDBSignalInfo> signals(m_siarray, m_siarray + m_nosig);
    for (int s = 0; s < m_nosig; ++s)
        signals[s].cksum = m_siarray[s].cksum = static_cast<int>(m_outChecksum[s] & 0xffff);
    if (ok) {
        const std::string header = WFDBHeader::format(record, AED_SAMPLE_FREQ, m_baseTime, signals);
        StagedFiles& output = mp_output ? *mp_output : *m_ownOutput;
        wxFile* file = output.create(record + HEADER_EXT);
        ok = file && file->Write(header.data(), header.size()) == header.size();
        if (ok && m_ownOutput)
            ok = m_ownOutput->commit();
    }
    if (!ok)
        wxLogError("Couldn't write the WFDB record %s", record);
    dropOutput();
    return ok;
}

void WFDBWrapper::dropOutput()
{
    m_ownOutput.reset(); // removes the temporaries of a record not put in place
    mp_sigFile = nullptr;
    m_nosig = 0;
    m_outBuffer.clear();
}

void WFDBWrapper::closeInput()
{
    m_inGroups.clear();
    m_nisig = 0;
    m_in = WFDBHeader();
}

int WFDBWrapper::openFile(const wxString& record)
{
    closeInput();
    const wxString headerPath = findFilePath(HEADER_EXT.Mid(1), record);
    wxFile headerFile;
    if (headerPath.empty() || !headerFile.Open(headerPath))
        return -1;
    std::vector<char> text(WFDBHeader::MAX_SIZE);
    const ssize_t got = headerFile.Read(text.data(), text.size());
    if (got < 0)
        return -1;
    if (m_in.parse(text.data(), static_cast<size_t>(got), record) != 0) {
        closeInput();
        return -2;
    }

    // Signal files beside the header first, then along the search path.
    const wxString headerFolder = wxFileName(headerPath).GetPath();
    const int nsig = static_cast<int>(m_in.signals.size());
    for (int s = 0; s < nsig; ++s) {
        const WFDBSignalInfo& info = m_in.signals[s];
        if (s > 0 && info.group == m_in.signals[s - 1].group)
            continue;
        int inGroup = 1;
        while (s + inGroup < nsig && m_in.signals[s + inGroup].group == info.group)
            ++inGroup;
        wxString path = existingFile(headerFolder, info.fname);
        for (const wxString& folder : searchFolders()) {
            if (path.empty())
                path = existingFile(folder, info.fname);
        }
        auto group = std::make_unique<InputGroup>();
        if (path.empty() || !group->file.Open(path)) {
            closeInput();
            return -3;
        }
        const long long start = m_in.starts[s];
        const long long available = static_cast<long long>(group->file.Length()) - start;
        if (available < m_in.nsamp * inGroup || group->file.Seek(start) == wxInvalidOffset) {
            closeInput();
            return -2;
        }
        m_inGroups.push_back(std::move(group));
    }

    for (int s = 0; s < nsig; ++s) {
        const WFDBSignalInfo& info = m_in.signals[s];
        m_siarray[s] = info;
        m_inSamp[s] = info.initval;
        m_inRemaining[s] = info.nsamp;
        m_inChecksum[s] = static_cast<uint32_t>(info.cksum);
        mp_inGroupOf[s] = m_inGroups[info.group].get();
        m_vector[s] = 0;
    }
    m_nisig = nsig;
    return nsig;
}

int WFDBWrapper::readVec()
{
    int stat = m_nisig;
    for (int s = 0; s < m_nisig; ++s) {
        signed char dif = 0;
        if (mp_inGroupOf[s]->next(dif)) {
            // Wraps like the 32-bit sum it is; a hostile file cannot overflow it.
            m_inSamp[s] = static_cast<int>(static_cast<uint32_t>(m_inSamp[s]) + static_cast<uint32_t>(dif));
        } else if (m_inRemaining[s] > 0) {
            stat = -3;
        } else if (stat != -3) {
            stat = -1;
        }
        m_vector[s] = m_inSamp[s];
        m_inChecksum[s] -= static_cast<uint32_t>(m_inSamp[s]);
        if (m_inRemaining[s] >= 0 && --m_inRemaining[s] == 0 && (m_inChecksum[s] & 0xffff) != 0 && stat >= 0)
            stat = -4;
    }
    if (stat >= 0)
        return stat;
    switch (stat) {
    case -1:
        return END_OF_DATA;
    case -3:
        return UNEXPECTED_EOF;
    case -4:
        return CHECKSUM_ERROR;
    default:
        return UNDEFINED_ERROR;
    }
}

