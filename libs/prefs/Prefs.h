#pragma once
// The application password, kept in the toolkit's configuration store.
//
// Stored record (two text values at the root of the store):
//   "seq_sd"   the seed: 8 characters, each from '<' (0x3C) to 'y' (0x79)
//   "seq_pwd"  32 lower-case hexadecimal digits: MD5 over the seed's bytes
//              immediately followed by the password's bytes (no separator)
// With nothing stored, the seed is "k.w3m5tq" and the hash that of the seed
// followed by the installation's factory default password (InstallationSettings);
// without a configured factory password no password is accepted until one is
// set. Passwords are hashed as Windows-1252 bytes when they can be written so
// (which covers every ASCII password), otherwise as UTF-8.
// Nothing about a password is ever written to the log.

#include <wx/string.h>

class wxConfigBase;
class wxFileConfig;

class Prefs {
public:
    static const char* const SEQUENCE_PWD_KEY; // "seq_pwd"
    static const char* const PWD_SEED_KEY;     // "seq_sd"
    static const char* const DEFAULT_SEED;     // "k.w3m5tq"

    // Uses the store wxConfigBase::Get() returns (not owned) and the factory
    // default password of the installation settings file.
    Prefs();
    // For a given store (not owned) and factory default password.
    Prefs(wxConfigBase* config, const wxString& factoryPassword);

    // True when password is the current password (case-sensitive).
    bool isCorrectPassword(const wxString& password) const;
    // Sets a new password with a fresh random seed. Seed and hash change
    // together or not at all and are flushed to the store's file; false when
    // anything failed, and the previous password then still holds.
    bool setPassword(const wxString& password);

    // The per-user configuration store of the program named appName
    // (~/.<appName>), for wxConfigBase::Set. It holds the password hash, so
    // its file is the user's only: written with mode 0600 whatever the
    // umask, and an existing file readable by others is made private.
    static wxFileConfig* CreateUserStore(const wxString& appName);

    // The hexadecimal MD5 of seed followed by password, as stored in "seq_pwd".
    static wxString HashPassword(const wxString& seed, const wxString& password);
    // A new 8-character seed from the system's cryptographic random source;
    // false when that source cannot be read.
    static bool MakeSeed(wxString& seed);

private:
    wxConfigBase* sys_rootConfig;
    wxString m_factoryPassword;
};
