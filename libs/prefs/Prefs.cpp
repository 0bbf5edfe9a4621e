/*
 * Checks and changes the application password, which is kept as a random seed plus the hexadecimal
 * MD5 of seed and password, in a configuration store the object does not own. isCorrectPassword
 * hashes the entered text with the stored seed and compares the result with the stored hash. When
 * no hash is stored, it compares against the factory password hashed with DEFAULT_SEED.
 * setPassword draws a fresh seed through MakeSeed, writes seed and hash, and flushes; if any step
 * fails it puts both old values back. CreateUserStore supplies a per-user file store whose file
 * only its user may read.
 */
#include "Prefs.h"

#include "InstallationSettings.h"
#include "md5.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/strconv.h>

const char* const Prefs::SEQUENCE_PWD_KEY = "seq_pwd";
const char* const Prefs::PWD_SEED_KEY = "seq_sd";
const char* const Prefs::DEFAULT_SEED = "k.w3m5tq";

namespace {

constexpr int SEED_LENGTH = 8;
constexpr unsigned char SEED_FIRST = '<'; // 0x3C
constexpr unsigned SEED_RANGE = 62;       // '<' .. 'y'

// The bytes a text is hashed as.
std::string PasswordBytes(const wxString& text)
{
    // Built once and kept. If the system cannot convert to Windows-1252, every text is hashed as
    // UTF-8.
    static wxCSConv cp1252(wxFONTENCODING_CP1252);
    if (cp1252.IsOk()) {
        wxCharBuffer bytes = text.mb_str(cp1252);
        // A failed conversion yields no bytes, so an empty result is accepted only for an empty
        // text. A password containing a Cyrillic letter, which Windows-1252 lacks, therefore falls
        // through to UTF-8.
        if (bytes.data() && (bytes.length() > 0 || text.empty()))
            return std::string(bytes.data(), bytes.length());
    }
    wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// Fills buffer from the kernel's random source; falls back to /dev/urandom.
bool RandomBytes(unsigned char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::getrandom(buffer + done, length - done, 0);
        // Interrupted calls are retried. Any other error hands the remaining bytes to
        // /dev/urandom, which continues from done rather than starting over.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (done == length)
        return true;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (done < length) {
        ssize_t got = ::read(fd, buffer + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == length;
}

// Puts back what a key held before a failed change.
void Restore(wxConfigBase* config, const wxString& key, bool existed, const wxString& value)
{
    if (existed)
        config->Write(key, value);
    else
        config->DeleteEntry(key, false);
}

} // namespace

Prefs::Prefs() : Prefs(wxConfigBase::Get(), InstallationSettings().GetFactoryPassword())
{
}

Prefs::Prefs(wxConfigBase* config, const wxString& factoryPassword)
    : sys_rootConfig(config), m_factoryPassword(factoryPassword)
{
}

wxFileConfig* Prefs::CreateUserStore(const wxString& appName)
{
    const wxString path = wxFileConfig::GetLocalFileName(appName);
    struct stat st;
    // Strips the group and other bits from an existing file, so mode 0644 becomes 0600. The caller
    // takes ownership of the returned store.
    if (::stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.fn_str(), st.st_mode & 0700);
    auto* config = new wxFileConfig(appName);
    config->SetUmask(077); // a new file is created 0600
    return config;
}

wxString Prefs::HashPassword(const wxString& seed, const wxString& password)
{
    std::string bytes = PasswordBytes(seed) + PasswordBytes(password);
    return wxString::FromAscii(MD5Memory(bytes.data(), bytes.size()).c_str());
}

bool Prefs::MakeSeed(wxString& seed)
{
    seed.clear();
    while (seed.length() < SEED_LENGTH) {
        unsigned char bytes[16];
        if (!RandomBytes(bytes, sizeof bytes))
            return false;
        for (unsigned char b : bytes) {
            // 248 = 4 * 62: dropping the rest keeps every character equally likely.
            if (b < 4 * SEED_RANGE && seed.length() < SEED_LENGTH)
                seed += wxUniChar(SEED_FIRST + b % SEED_RANGE);
        }
    }
    return true;
}

bool Prefs::isCorrectPassword(const wxString& password) const
{
    // The log says that a check failed, never what was entered.
    if (!sys_rootConfig) {
        wxLogError("Password refused: no configuration store");
        return false;
    }
    wxString stored;
    if (!sys_rootConfig->Read(SEQUENCE_PWD_KEY, &stored)) {
        // Nothing set yet: only the installation's factory password counts.
        if (m_factoryPassword.empty()) {
            wxLogError("Password refused: no password is set and the installation has no factory password");
            return false;
        }
        stored = HashPassword(DEFAULT_SEED, m_factoryPassword);
    }
    // If a hash is stored without a seed, it is checked against DEFAULT_SEED, the same seed the
    // factory fallback above uses.
    wxString seed = sys_rootConfig->Read(PWD_SEED_KEY, wxString(DEFAULT_SEED));
    if (HashPassword(seed, password) != stored) {
        wxLogWarning("Incorrect password entered");
        return false;
    }
    return true;
}

bool Prefs::setPassword(const wxString& password)
{
    if (!sys_rootConfig) {
        wxLogError("The new password could not be stored: no configuration store");
        return false;
    }
    wxString seed;
    if (!MakeSeed(seed)) {
        wxLogError("The new password could not be stored: no random seed");
        return false;
    }

    wxConfigBase* config = sys_rootConfig;
    wxString oldSeed, oldHash;
    // The old values are read before anything is written, so a failure below can restore them.
    bool hadSeed = config->Read(PWD_SEED_KEY, &oldSeed);
    bool hadHash = config->Read(SEQUENCE_PWD_KEY, &oldHash);

    if (config->Write(PWD_SEED_KEY, seed) &&
        config->Write(SEQUENCE_PWD_KEY, HashPassword(seed, password)) && config->Flush()) {
        wxLogMessage("Password changed");
        return true;
    }
    wxLogError("The new password could not be written to the configuration store");

    // Never leave a new seed beside the old hash: put both back as they were.
    Restore(config, PWD_SEED_KEY, hadSeed, oldSeed);
    Restore(config, SEQUENCE_PWD_KEY, hadHash, oldHash);
    config->Flush();
    return false;
}
