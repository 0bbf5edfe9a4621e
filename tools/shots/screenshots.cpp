// Renders every page of the main window and every dialog to PNG files.
// Usage: corda-screenshots OUTDIR [LANGUAGE]   (LANGUAGE as in langChoice.txt)
// Runs in a fresh working directory filled from the build's staged data.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include "Shots.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

bool copyTree(const wxString& from, const wxString& to)
{
    if (!wxDirExists(from))
        return true;
    wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL);
    wxDir dir(from);
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
        wxString src = from + "/" + name, dst = to + "/" + name;
        if (wxDirExists(src) ? !copyTree(src, dst) : !wxCopyFile(src, dst))
            return false;
    }
    return true;
}

class ShotsApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 2) {
            fprintf(stderr, "usage: corda-screenshots OUTDIR [LANGUAGE]\n");
            return false;
        }
        m_out = wxFileName(argv[1]).GetAbsolutePath();
        wxString language = argc > 2 ? wxString(argv[2]) : wxString("English");

        char tmpl[] = "/tmp/corda-shots-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        m_work = tmpl;
        for (const char* folder : {"VeyOptions", "Translation", "Languages", "CordaImages", "Settings"})
            copyTree(wxString(CORDA_STAGE_DIR) + "/" + folder, m_work + "/" + folder);
        wxSetWorkingDirectory(m_work);
        wxFile(m_work + "/langChoice.txt", wxFile::write).Write(language);

        wxInitAllImageHandlers();
        wxString prefix = wxCordaMainFrmApp::localePrefix(m_locale, wxCordaMainFrmApp::setUpLanguage(m_locale));
        wxCordaMainFrm* frame = wxCordaMainFrmApp::createMainWindow(prefix);
        if (!frame)
            return false;
        SetTopWindow(frame);
        CallAfter([this, frame] { run(frame); });
        return true;
    }

private:
    void run(wxCordaMainFrm* frame)
    {
        const struct {
            int page;
            const char* name;
        } pages[] = {
            {wxCordaMainFrm::mainPage, "page0-main"},
            {wxCordaMainFrm::PADMain, "page1-pad"},
            {wxCordaMainFrm::downloadPAD, "page2-pad-incidents"},
            {wxCordaMainFrm::openManagedEvents, "page5-saved-records"},
            {wxCordaMainFrm::settingsPAD, "page6-pad-settings"},
            {wxCordaMainFrm::diagPAD, "page7-diagnostics"},
            {wxCordaMainFrm::PDUMain, "page8-pdu"},
            {wxCordaMainFrm::downloadPDU, "page9-pdu-incidents"},
        };
        for (const auto& p : pages) {
            frame->switchToPane(p.page);
            if (!Shots::capture(frame, m_out, p.name))
                m_failed = true;
        }
        frame->switchToPane(wxCordaMainFrm::mainPage);
        frame->Destroy();
        wxFileName::Rmdir(m_work, wxPATH_RMDIR_RECURSIVE);
        ExitMainLoop();
    }

    wxLocale m_locale;
    wxString m_out;
    wxString m_work;
    bool m_failed = false;
};

} // namespace

wxIMPLEMENT_APP(ShotsApp);
