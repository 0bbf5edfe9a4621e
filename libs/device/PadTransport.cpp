/*
 * Picks the byte pipe at run time from CORDA_PAD_LINK: a unix:PATH value selects the emulator
 * socket, anything else USB.
 */
#include "PadTransport.h"

#include "FtdiTransport.h"
#include "SocketTransport.h"

#include <wx/utils.h>

PadTransport::~PadTransport() = default;

wxString PadTransport::EmulatorSocketPath()
{
    wxString link;
    if (!wxGetEnv("CORDA_PAD_LINK", &link))
        return wxString();
    wxString path;
    // StartsWith stores the rest after the prefix, so unix: alone yields empty, which Create
    // treats as USB.
    if (link.StartsWith("unix:", &path))
        return path;
    return wxString();
}

std::unique_ptr<PadTransport> PadTransport::Create()
{
    const wxString path = EmulatorSocketPath();
    if (!path.empty())
        return std::make_unique<SocketTransport>(path);
    return std::make_unique<FtdiTransport>();
}
