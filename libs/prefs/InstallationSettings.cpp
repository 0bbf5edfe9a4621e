#include "InstallationSettings.h"

#include "InstallLayout.h"
#include "UserFiles.h"

#include <string>

#include <wx/fileconf.h>
#include <wx/mstream.h>

const char* const InstallationSettings::DEFAULT_PATH = "Settings/installation.ini";

wxString InstallationSettings::DefaultPath()
{
    return InstallLayout::ShippedPath(DEFAULT_PATH);
}

InstallationSettings::InstallationSettings(const wxString& path)
{
    // A settings file is small; anything but a regular file is not read.
    std::string bytes;
    if (!UserFiles::ReadRegular(path, MAX_FILE_BYTES, bytes))
        return;
    wxMemoryInputStream in(bytes.data(), bytes.size());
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
