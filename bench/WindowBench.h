#pragma once
// What the benchmarks that run the whole main window (under Xvfb) share: a
// private working directory holding the build's shipped data with a settings
// store of its own, the main window started as corda-zor starts it, button
// clicks, and the wait for the trace dialog's first paint.
#include <cstdlib>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "MarkerWindow.h"
#include "TraceDlg.h"
#include "TraceWindow.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

class WindowBench {
public:
    // Makes /tmp/corda-<name>-XXXXXX holding the shipped data, enters it and
    // installs the settings store there. False when that fails.
    bool makeWorkDir(const std::string& name)
    {
        std::string pattern = "/tmp/corda-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return false;
        m_work = pattern;
        if (std::system(("cp -r '" CORDA_STAGE_DIR "'/. '" + pattern + "'").c_str()) != 0)
            return false;
        wxSetWorkingDirectory(m_work);
        m_config = new wxFileConfig(wxEmptyString, wxEmptyString, m_work + "/store.ini", wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE);
        wxConfigBase::Set(m_config);
        return true;
    }

    // The main window, with the language chosen in the working directory.
    bool startMainWindow()
    {
        m_locale = std::make_unique<wxLocale>();
        const wxString prefix =
            wxCordaMainFrmApp::localePrefix(*m_locale, wxCordaMainFrmApp::setUpLanguage(*m_locale));
        m_frame = wxCordaMainFrmApp::createMainWindow(prefix);
        return m_frame != nullptr;
    }

    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        m_frame->ProcessWindowEvent(event);
    }

    // Closes the window and removes the settings store and the working directory.
    void tearDown()
    {
        if (m_frame)
            m_frame->Destroy();
        m_frame = nullptr;
        wxConfigBase::Set(nullptr);
        delete m_config;
        m_config = nullptr;
        if (!m_work.empty())
            wxFileName::Rmdir(m_work, wxPATH_RMDIR_RECURSIVE);
    }

    const wxString& work() const { return m_work; }
    wxCordaMainFrm* frame() const { return m_frame; }

private:
    wxString m_work;
    wxConfigBase* m_config = nullptr;
    std::unique_ptr<wxLocale> m_locale;
    wxCordaMainFrm* m_frame = nullptr;
};

// Shows the trace dialog and returns once each of its three strips and
// markers has painted. paints counts every paint of them from then on, so it
// must outlive the dialog's painting.
inline void showUntilFirstPaint(TraceDlg* trace, int& paints)
{
    paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    for (int i = 0; i < 3; ++i) {
        trace->getTraceWindow(i)->Bind(wxEVT_PAINT, count);
        trace->getMarkerWindow(i)->Bind(wxEVT_PAINT, count);
    }
    trace->Show();
    while (paints < 6)
        wxTheApp->Yield(true);
}
