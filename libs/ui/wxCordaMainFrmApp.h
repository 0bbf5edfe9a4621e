#pragma once
// The application object: chooses the interface language from
// "langChoice.txt", sets up the locale and the "zormsgs" catalogue, runs the
// update check and creates the one main window.

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/string.h>

class wxCordaMainFrmApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    // True when the user chose to go to the download page of a newer version.
    bool checkForNewUpdates();

    // The start-up steps, shared with the tests and the screenshot tool.
    // Reads (or at the first start writes) "langChoice.txt" in the working
    // directory, sets up locale and loads its catalogues. Returns the locale
    // prefix the language forces, which none of the offered ones does (empty).
    static wxString setUpLanguage(wxLocale& locale);
    // The locale prefix used to find the event catalogue.
    static wxString localePrefix(const wxLocale& locale, const wxString& forced);
    // Creates, centres and shows the main window; on a missing catalogue shows
    // the message and returns nullptr.
    static class wxCordaMainFrm* createMainWindow(const wxString& prefix);

    // An installed program works in the user's data folder: enters it, or
    // says why it cannot and returns false. Does nothing in a build tree.
    static bool enterUserDataFolder();

    // Version shown in the title and compared by the update check.
    static wxString versionString();

private:
    wxLocale m_locale;
};

