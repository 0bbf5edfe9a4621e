#pragma once
// The settings that come with an installation and that no user changes: the
// factory default password, the addresses of the maker's pages and the support
// contact. They are read from one read-only file in the working directory,
// "Settings/installation.ini" (wxFileConfig format; the shipped file documents
// its keys). Nothing here is compiled into the program: a missing file or key
// gives an empty value, and the callers treat that as "not configured".

#include <cstddef>

#include <wx/string.h>

class InstallationSettings {
public:
    // The file's place relative to the shipped data (the working directory in
    // a build tree, the installation's shared data folder when installed).
    static const char* const DEFAULT_PATH;
    // Only this much of the file is read.
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;

    // Reads the file at once; the file is never written.
    explicit InstallationSettings(const wxString& path = DefaultPath());

    // DEFAULT_PATH where the shipped data is.
    static wxString DefaultPath();

    // True when the file was found and read.
    bool IsLoaded() const { return m_loaded; }

    // [Password] FactoryDefault: the password accepted while none has been set.
    const wxString& GetFactoryPassword() const { return m_factoryPassword; }
    // [Addresses] UpdateInformationPage: the page that names the newest version.
    const wxString& GetUpdatePage() const { return m_updatePage; }
    // [Addresses] DownloadPage: the software download page opened in the browser.
    const wxString& GetDownloadPage() const { return m_downloadPage; }
    // [Addresses] ManualPage: the PAD manual download page.
    const wxString& GetManualPage() const { return m_manualPage; }
    // [Support] Email: the support contact shown to the user.
    const wxString& GetSupportEmail() const { return m_supportEmail; }

private:
    bool m_loaded = false;
    wxString m_factoryPassword;
    wxString m_updatePage;
    wxString m_downloadPage;
    wxString m_manualPage;
    wxString m_supportEmail;
};
