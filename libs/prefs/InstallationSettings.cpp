#include "InstallationSettings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/wfstream.h>

const char* const InstallationSettings::DEFAULT_PATH = "Settings/installation.ini";

InstallationSettings::InstallationSettings(const wxString& path)
{
    wxFileName name(path);
    if (!name.FileExists())
        return;
    wxFileInputStream in(name.GetFullPath());
    if (!in.IsOk())
        return;
    // Built from a stream, the configuration has no file to write back to.
    wxFileConfig config(in, wxConvUTF8);
    config.Read("/Password/FactoryDefault", &m_factoryPassword);
    config.Read("/Addresses/UpdateInformationPage", &m_updatePage);
    config.Read("/Addresses/DownloadPage", &m_downloadPage);
    config.Read("/Addresses/ManualPage", &m_manualPage);
    config.Read("/Support/Email", &m_supportEmail);
    m_updatePage.Trim().Trim(false);
    m_downloadPage.Trim().Trim(false);
    m_manualPage.Trim().Trim(false);
    m_supportEmail.Trim().Trim(false);
    m_loaded = true;
}
