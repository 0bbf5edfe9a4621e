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

    // The start-up steps before the window, shared with the tests: the
    // language file, the locale and its catalogues. Returns the locale prefix
    // forced by the language ("zh_CN", "zh_TW") or an empty text.
    wxString setUpLanguage();
    // The locale prefix used to find the event catalogue.
    wxString localePrefix(const wxString& forced) const;

    // Version shown in the title and compared by the update check.
    static wxString versionString();

private:
    wxLocale m_locale;
};

