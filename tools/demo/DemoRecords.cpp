/*
 * Seeds demonstration records by starting an emulated PAD on a Unix socket in a temporary folder,
 * pointing CORDA_PAD_LINK at it, and downloading through KVLPAD and PADController as for a real
 * device. Each SEEDS entry picks a downloaded incident by index. That incident is saved to the
 * repository, may get a synthetic voice recording encoded as AU, and is entered in the record
 * cache with a date text worked out from the record name. seed does nothing when repositoryExists
 * finds any repository name. Once the environment variable is set, every path restores it and
 * calls KVLPAD::CleanUp.
 */
#include "DemoRecords.h"

#include "AUWrite.h"
#include "AtomicFile.h"
#include "CacheDBLineEntry.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentItem.h"
#include "KVLPAD.h"
#include "PADController.h"
#include "PadSimServer.h"
#include "VeyEventConfig.h"
#include "WFDBWrapper.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/utils.h>

// Entries 0 and 1 are patients of the default type, and only entry 0 gets a voice recording. Entry
// 2 is a named type with empty patient fields. seed reports SEEDED only when all three are saved.
const DemoRecords::Seed DemoRecords::SEEDS[3] = {
    {0, "", "Doe", "Jane", "14/07/1958", "DEMO-0001", true},
    {1, "", "Roe", "Richard", "03/11/1949", "DEMO-0002", false},
    {2, "DeviceCheck", "", "", "", "", false},
};

namespace {

bool present(const char* name)
{
    struct stat st;
    // lstat examines the name itself rather than a link's target, so a dangling symbolic link
    // still counts as present.
    return ::lstat(name, &st) == 0;
}

// A private folder for the emulator's socket, removed with its content.
class SocketFolder {
public:
    SocketFolder()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be writable. On
        // failure m_path stays empty, and seed checks for that.
        char pattern[] = "/tmp/corda-demo-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
    }
    ~SocketFolder()
    {
        // Only a folder that was actually created is removed, together with the socket inside it.
        if (!m_path.empty())
            wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

std::vector<unsigned char> DemoRecords::voiceRecording(double seconds)
{
    // Rescuers' voices as a recording device hears them: phrases of a voiced
    // sound (a 120-150 Hz pulse train through two vowel resonances) of 0.4 to
    // 1.6 s, separated by pauses, over faint room noise. 8-bit unsigned
    // samples at the recording rate, silence 128.
    const double rate = AUWrite::AU_SAMPLE_RATE;
    const size_t count = size_t(seconds * rate);
    std::vector<unsigned char> samples(count, 128);
    // The fixed seed makes the noise, and so the whole recording, identical on every call.
    unsigned noise = 12345;
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    const double pi = std::acos(-1.0);
    // Coefficients of a two-pole resonator out = a1*prev + a2*prev2 + in. The pole radius comes
    // from bandwidth bw and the pole angle from centre frequency f.
    auto resonator = [&](double f, double bw, double& a1, double& a2) {
        const double r = std::exp(-pi * bw / rate);
        a1 = 2 * r * std::cos(2 * pi * f / rate);
        a2 = -r * r;
    };
    // The first phrase starts 0.5 s in. Until then phraseEnd is 0, so only noise is written.
    size_t phraseEnd = 0, nextPhrase = size_t(0.5 * rate);
    double pitch = 130, phase = 0, f1a1 = 0, f1a2 = 0, f2a1 = 0, f2a2 = 0;
    int phrase = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i == nextPhrase) {
            ++phrase;
            // With k = phrase*7 % 5, phrase 1 gives k=2 and 1.0 s, phrase 2 gives k=4 and 1.6 s,
            // phrase 3 gives k=1 and 0.7 s.
            const double length = 0.4 + 0.3 * (phrase * 7 % 5);
            phraseEnd = i + size_t(length * rate);
            // The pause after a phrase is 0.6 + 0.4*(phrase*3 % 4) seconds: 1.8 s after phrase 1
            // and 1.4 s after phrase 2.
            nextPhrase = phraseEnd + size_t((0.6 + 0.4 * (phrase * 3 % 4)) * rate);
            // Phrases 1 to 4 get pitches of 128, 136, 144 and 120 Hz, then the cycle repeats.
            pitch = 120 + 8 * (phrase % 4);
        }
        noise = noise * 1103515245u + 12345u;
        // Bits 16 to 23 of the generator give -128..127, scaled to roughly plus or minus 2 sample
        // levels.
        double v = (int((noise >> 16) & 0xFF) - 128) / 128.0 * 2.0;
        if (i < phraseEnd) {
            // The vowel changes every 0.15 s within a phrase.
            static const double F1[] = {700, 400, 550, 300, 650};
            static const double F2[] = {1200, 1900, 900, 2200, 1500};
            // Counted from the start of the recording, not the phrase, so vowel changes fall on a
            // fixed 0.15 s grid.
            const int vowel = int((i / size_t(0.15 * rate)) % 5);
            resonator(F1[vowel], 90, f1a1, f1a2);
            resonator(F2[vowel], 120, f2a1, f2a2);
            phase += pitch / rate;
            // phase gains pitch/rate per sample. Each time it reaches 1 it wraps and emits one
            // impulse of 30, so impulses come at the pitch frequency.
            const double pulse = phase >= 1 ? (phase -= 1, 30.0) : 0.0;
            const double a = f1a1 * y1 + f1a2 * y2 + pulse;
            y2 = y1;
            y1 = a;
            const double b = f2a1 * z1 + f2a2 * z2 + pulse;
            z2 = z1;
            z1 = b;
            v += 0.9 * a + 0.5 * b;
        }
        const long level = std::lround(128 + v);
        // Clamping to 0..255 makes loud resonance peaks saturate rather than wrap around in the
        // byte.
        samples[i] = static_cast<unsigned char>(level < 0 ? 0 : level > 255 ? 255 : level);
    }
    return samples;
}

bool DemoRecords::addVoiceRecording(const wxString& recordName)
{
    // The AU data is encoded in memory first, so nothing is written if encoding fails.
    const std::vector<unsigned char> samples = voiceRecording(60.0);
    std::vector<unsigned char> au;
    const wxFileName target(WFDBWrapper::REPOSITORY, recordName + Incident::AUDIO_AU_EXT);
    return AUWrite::encode(samples.data(), samples.size(), au) &&
           AtomicFile::WriteWhole(target.GetFullPath(), au.data(), au.size());
}

bool DemoRecords::repositoryExists()
{
    return present(WFDBWrapper::REPOSITORY.utf8_str()) || present("cache.db") || present("cache.index");
}

wxString DemoRecords::dateText(const wxString& recordName)
{
    wxDateTime start;
    wxString::const_iterator end;
    // The last 12 characters are read as day, month, two-digit year, hour, minute and second in
    // UTC. A shorter name or an unparsable tail gives an empty string.
    if (recordName.length() < 12 || !start.ParseFormat(recordName.Right(12), "%d%m%y%H%M%S", &end))
        return wxString();
    // The parsed fields are UTC. This converts them so Format shows local time, with %Z giving the
    // zone name.
    start.MakeFromUTC();
    return start.Format("%d %b %Y ") + start.Format("%X") + start.Format(" %Z");
}

DemoRecords::Result DemoRecords::seed(const wxString& catalogue, wxString& message)
{
    // Checked before any folder, server or environment change is made.
    if (repositoryExists()) {
        message = "The working directory has saved records already; nothing was added.";
        return EXISTING;
    }
    VeyEventConfig codes(catalogue);
    if (!codes.didInitialise() || !codes.hasEventEntries()) {
        message = "Cannot read the event catalogue " + catalogue;
        return FAILED;
    }

    // The folder is declared before pad, so the server is destroyed first and the folder with its
    // socket afterwards.
    SocketFolder folder;
    if (folder.path().empty()) {
        message = "Cannot create a folder for the demo PAD's socket";
        return FAILED;
    }
    const std::string socket = folder.path() + "/pad.sock";
    PadSimOptions options;
    options.demo = true;
    options.cataloguePath = std::string(catalogue.utf8_str());
    PadSimServer pad(socket, options);
    if (!pad.start()) {
        message = "Cannot start the demo PAD: " + wxString::FromUTF8(pad.lastError().c_str());
        return FAILED;
    }
    wxString previousLink;
    // The old value is kept so the caller's environment comes back unchanged, whether or not it
    // was set before.
    const bool hadLink = wxGetEnv("CORDA_PAD_LINK", &previousLink);
    // Set before link is created in the block below, so the download goes to the demo server's
    // socket.
    wxSetEnv("CORDA_PAD_LINK", "unix:" + wxString::FromUTF8(socket.c_str()));

    Result result = FAILED;
    {
        KVLPAD link(0);
        PADController extractor(&link, codes);
        if (!link.didInitialise() || extractor.fillIncidentList() < 0) {
            message = "Cannot download the demo PAD's incidents";
        } else {
            IncidentCacheReader cache;
            int saved = 0;
            for (const Seed& s : SEEDS) {
                // A seed whose index lies past the downloaded list stops the loop, so saved falls
                // short and the result is FAILED.
                if (size_t(s.incident) >= extractor.getList().size())
                    break;
                const IncidentItem item = extractor.getList()[size_t(s.incident)];
                const wxString name = item.getSerNumDateTimeRecordName();
                Incident incident(codes, name);
                // Any failed step stops seeding. Records already saved stay in place and are
                // counted in the message.
                if (extractor.fillIncident(incident, s.incident) < 0 || incident.saveToRepository(name) < 0)
                    break;
                if (s.withVoice && !addVoiceRecording(name))
                    break;
                const wxString type = *s.type ? wxString(s.type) : IncidentCacheReader::defaultTypeName();
                // An empty next number means the cache does not know the type yet, so it is added
                // before its number is taken. Numbers run separately per type, as in Subject0001,
                // Subject0002 and DeviceCheck0001.
                if (cache.getNextTypeNumber(type).empty())
                    cache.addNewRecordTypeName(type);
                const CacheDBLineEntry line(name, cache.getNextTypeNumber(type), dateText(name), s.surname,
                                            s.forename, s.dob, s.id, item.getBatSerNo());
                // Flushing after each record keeps the cache files matching what is saved if a
                // later record fails.
                if (cache.addRecord(line) != IncidentCacheReader::ADD_OK || cache.flushToFiles() < 0)
                    break;
                ++saved;
            }
            if (saved == int(sizeof SEEDS / sizeof SEEDS[0])) {
                message = wxString::Format("Saved %d demo records", saved);
                result = SEEDED;
            } else {
                message = wxString::Format("Saved only %d of the demo records", saved);
            }
        }
    }
    // Reached on every path after the environment variable was set, once link and extractor are
    // destroyed.
    KVLPAD::CleanUp();
    if (hadLink)
        wxSetEnv("CORDA_PAD_LINK", previousLink);
    else
        wxUnsetEnv("CORDA_PAD_LINK");
    return result;
}
