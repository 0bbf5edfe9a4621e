#pragma once
// The application object: chooses the interface language from
// "langChoice.txt", sets up the locale and the "zormsgs" catalogue, creates
// the one main window and, once it is shown, runs the update check in the
// background.

#include <memory>

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/string.h>

class UpdateOffer;
class wxCordaMainFrm;

class wxCordaMainFrmApp : public wxApp {
public:
    wxCordaMainFrmApp();
    ~wxCordaMainFrmApp() override;
    bool OnInit() override;
    int OnExit() override;

    // With the update check switched off, start-up pauses one second in its
    // place (StartupPauses).
    static void pauseWithoutUpdateCheck();
    // Starts the update check for the main window (UpdateOffer); null when it
    // is switched off or not configured.
    static std::unique_ptr<UpdateOffer> checkForNewUpdates(wxCordaMainFrm* frame);
    // Creates and shows the main window (createMainWindow), then starts the
    // update check into offer; the check never holds the window back.
    static wxCordaMainFrm* showMainWindow(const wxString& prefix, std::unique_ptr<UpdateOffer>& offer);

    // The start-up steps, shared with the tests and the screenshot tool.
    // Reads (or at the first start writes) "langChoice.txt" in the working
    // directory, sets up locale and loads its catalogues. Returns the locale
    // prefix the language forces, which none of the offered ones does (empty).
    static wxString setUpLanguage(wxLocale& locale);
    // The locale prefix used to find the event catalogue.
    static wxString localePrefix(const wxLocale& locale, const wxString& forced);
    // Creates, centres and shows the main window; on a missing catalogue shows
    // the message and returns nullptr.
    static wxCordaMainFrm* createMainWindow(const wxString& prefix);

    // An installed program works in the user's data folder: enters it, or
    // says why it cannot and returns false. Does nothing in a build tree.
    static bool enterUserDataFolder();

    // Version shown in the title and compared by the update check.
    static wxString versionString();

private:
    wxLocale m_locale;
    std::unique_ptr<UpdateOffer> m_updateOffer;
};

