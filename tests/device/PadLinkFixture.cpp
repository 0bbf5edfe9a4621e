/*
 * Shared fixtures for the device tests. RecordingUI installs itself as the BasicUI services while
 * it lives and hands out RecordingProgress objects that keep every update. EmulatedPad makes a
 * temporary directory, starts a PadSimServer on a socket inside it, and sets an environment
 * variable so that links built by link() reach that server. Its destructor stops the server,
 * clears both variables and removes the directory.
 */
#include "PadLinkFixture.h"

#include "TestWorkDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/utils.h>

// Install returns the services it replaces, and the destructor puts them back, so nested
// RecordingUI objects must be destroyed in the reverse order of their construction.
RecordingUI::RecordingUI() : mp_previous(BasicUI::Install(this)) {}

RecordingUI::~RecordingUI()
{
    BasicUI::Install(mp_previous);
}

std::unique_ptr<BasicUI::Progress> RecordingUI::MakeProgress(const wxString&, const wxString&, int,
                                                             unsigned)
{
    // The RecordingUI keeps no reference to the progress made here, so only the holder of the
    // returned pointer can see its updates.
    return std::make_unique<RecordingProgress>();
}

std::vector<std::pair<int, wxString>> RecordingProgress::messages() const
{
    std::vector<std::pair<int, wxString>> out;
    for (const auto& u : updates)
        if (!u.second.empty())
            out.push_back(u);
    return out;
}

PadSimOptions EmulatedPad::quickOptions()
{
    PadSimOptions o;
    o.eraseDelayMs = 200;
    o.speechEraseDelayMs = 100;
    o.speechVerifyDelayMs = 50;
    o.keyTimeoutMs = 300;
    o.beepMs = 100;
    o.chargeMs = 200;
    o.replugDelayMs = 300;
    // The staged catalogue is preferred over the source tree's copy. If neither file exists,
    // cataloguePath keeps the value PadSimOptions gave it.
    for (const wxString& candidate : {StageDir() + "/VeyOptions/en_veyoptions.conf",
                                      SourceDir() + "/data/VeyOptions/en_veyoptions.conf"}) {
        if (wxFileExists(candidate)) {
            o.cataloguePath = candidate.ToStdString();
            break;
        }
    }
    return o;
}

PadSimOptions EmulatedPad::demoOptions(int memoryMiB)
{
    PadSimOptions o = quickOptions();
    o.memoryMiB = memoryMiB;
    o.demo = true;
    return o;
}

EmulatedPad::EmulatedPad(PadSimOptions options)
{
    char dirTemplate[] = "/tmp/corda-pad-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. If it fails, m_dir stays empty and the socket path
    // becomes "/pad.sock".
    if (char* dir = ::mkdtemp(dirTemplate))
        m_dir = dir;
    m_socketPath = m_dir + "/pad.sock";
    if (overUsb()) {
        // Closing a USB handle leaves the PAD running; only a port reset
        // restarts it.
        options.restartOnHostClose = false;
    }
    mp_server = std::make_unique<PadSimServer>(m_socketPath, options);
    // Because of the short-circuit, start() is never called when the directory could not be made,
    // and mb_started is then false.
    mb_started = !m_dir.empty() && mp_server->start();
    EXPECT_TRUE(mb_started) << mp_server->lastError();
    // Only one of the two variables is left set, so the transport the link picks follows the
    // build's link kind.
    if (overUsb()) {
        wxUnsetEnv("CORDA_PAD_LINK");
        wxSetEnv("CORDA_USBSIM_PAD", m_socketPath);
    } else {
        wxSetEnv("CORDA_PAD_LINK", "unix:" + m_socketPath);
    }
}

EmulatedPad::~EmulatedPad()
{
    mp_server->stop();
    mp_server.reset();
    wxUnsetEnv("CORDA_PAD_LINK");
    wxUnsetEnv("CORDA_USBSIM_PAD");
    if (!m_dir.empty())
        wxRmdir(m_dir);
}

#ifdef CORDA_PAD_LINK_OVER_USB
// The test-only libusb (tests/usbsim).
extern "C" int corda_usbsim_linked();
#endif

bool EmulatedPad::overUsb()
{
#ifdef CORDA_PAD_LINK_OVER_USB
    return corda_usbsim_linked() == 1;
#else
    return false;
#endif
}

std::unique_ptr<KVLPAD> EmulatedPad::link(long flags)
{
    return std::make_unique<KVLPAD>(flags);
}
