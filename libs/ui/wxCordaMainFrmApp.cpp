#include "wxCordaMainFrmApp.h"

#include <cstdio>
#include <locale.h>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "CordaMessageBox.h"
#include "InstallLayout.h"
#include "LanguageChoice.h"
#include "Prefs.h"
#include "ShownTime.h"
#include "StockButtonLabels.h"
#include "UpdateOffer.h"
#include "wxCordaMainFrm.h"

namespace {

const char* const kLanguageFile = "langChoice.txt";
const char* const kCatalogue = "zormsgs";

// The language set up without a locale of its own (see setUpLanguage).
wxString& languageWithoutLocale()
{
    static wxString name;
    return name;
}

// Whether the C library has a locale of this name (glibc matches "UTF-8"
// with the installed "utf8").
bool haveLocale(const wxString& name)
{
    locale_t probe = newlocale(LC_ALL_MASK, name.utf8_str(), locale_t(nullptr));
    if (!probe)
        return false;
    freelocale(probe);
    return true;
}

// For CORDA_EXIT_WHEN_SHOWN: prints "shown" and closes the window, but only
// from the main event loop. A message box opened over the window at start
// (a record cache that cannot be read) is closed first, since destroying the
// window under a modal loop aborts the program. The next look is a timer's,
// not a queued call: a modal loop that ends runs every queued call first.
class ExitWhenShown : public wxTimer {
public:
    explicit ExitWhenShown(wxWindow* frame) : m_frame(frame) {}
    void Notify() override
    {
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop && !loop->IsMain()) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = wxDynamicCast(window, wxDialog))
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
            StartOnce(10);
            return;
        }
        fputs("shown\n", stdout);
        fflush(stdout);
        m_frame->Destroy();
        wxTheApp->CallAfter([this] { delete this; });
    }

private:
    wxWindow* m_frame;
};

} // namespace

wxCordaMainFrmApp::wxCordaMainFrmApp() = default;

wxCordaMainFrmApp::~wxCordaMainFrmApp() = default;

wxString wxCordaMainFrmApp::versionString()
{
    return wxString::Format("%d.%d.%d", 1, 3, 0);
}

wxString wxCordaMainFrmApp::setUpLanguage(wxLocale& locale)
{
    wxString forced;
    wxString line = LanguageChoice::readOrCreate(kLanguageFile, wxLocale::GetSystemLanguage());
    const LanguageChoiceEntry* entry = LanguageChoice::findByName(line);
    // The default is the system's language. Naming it rather than passing
    // wxLANGUAGE_DEFAULT gives the same catalogues without the toolkit
    // scanning every installed translation folder for each catalogue.
    int language = entry ? entry->language : wxLocale::GetSystemLanguage();
    if (language == wxLANGUAGE_UNKNOWN || !wxLocale::GetLanguageInfo(language))
        language = wxLANGUAGE_DEFAULT;

    {
        // Debian machines often lack the system locale of a chosen language; the
        // program's own catalogue still works then, so no error box is shown.
        wxLogNull quiet;
        languageWithoutLocale().clear();
        const wxLanguageInfo* chosen = language == wxLANGUAGE_DEFAULT ? nullptr : wxLocale::GetLanguageInfo(language);
        if (!chosen || haveLocale(chosen->CanonicalName + ".UTF-8") || haveLocale(chosen->CanonicalName)) {
            locale.Init(language, wxLOCALE_LOAD_DEFAULT);
        } else {
            // The system lacks the language's locale. The toolkit's locale
            // would try every spelling of every region of the language (some
            // hundreds of look-ups) and then keep the C library's locale as
            // it is: only the catalogues are set up, as it would then do.
            auto* translations = new wxTranslations;
            translations->SetLanguage(chosen->CanonicalName);
            wxTranslations::Set(translations);
            translations->AddStdCatalog();
            languageWithoutLocale() = chosen->CanonicalName;
        }
    }
    wxLocale::AddCatalogLookupPathPrefix(InstallLayout::CatalogueFolder());
    {
        wxLogNull quiet; // a missing catalogue only leaves the texts in English
        // The catalogue added last is asked first: the program's own words win
        // where the toolkit's catalogue has the same text ("OK" is "Ok" there).
        locale.AddCatalog("wxstd");
        locale.AddCatalog(kCatalogue);
    }
    // Dates, times and numbers in the chosen language, also where the system
    // lacks its locale.
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(
        language == wxLANGUAGE_DEFAULT ? wxLocale::GetSystemLanguage() : language);
    ShownTime::SetLanguage(!forced.empty() ? forced : info ? info->CanonicalName : wxString());
    // Yes, No, OK and Cancel in the chosen language, also where the system
    // lacks its locale (GTK would label them for the system's locale).
    StockButtonLabels::followProgramLanguage();
    return forced;
}

wxString wxCordaMainFrmApp::localePrefix(const wxLocale& locale, const wxString& forced)
{
    if (!forced.empty())
        return forced;
    wxString name = locale.GetCanonicalName();
    if (name.empty())
        name = languageWithoutLocale();
    if (name.empty()) {
        const wxLanguageInfo* info = wxLocale::GetLanguageInfo(wxLocale::GetSystemLanguage());
        name = info ? info->CanonicalName : wxString("en");
    }
    return name.Left(2);
}

bool wxCordaMainFrmApp::OnInit()
{
    // Names the per-user configuration store (~/.CordaZOR), private to the user.
    SetAppName("CordaZOR");
    delete wxConfigBase::Set(Prefs::CreateUserStore(GetAppName()));
    wxInitAllImageHandlers();
    if (!enterUserDataFolder())
        return false;
    wxString forced = setUpLanguage(m_locale);
    pauseWithoutUpdateCheck();
    wxCordaMainFrm* frame = showMainWindow(localePrefix(m_locale, forced), m_updateOffer);
    if (!frame)
        return false;
    SetTopWindow(frame);
    // The start-up benchmark measures process start to the window on screen.
    // It reads "shown" on standard output once the window is up.
    if (wxGetEnv("CORDA_EXIT_WHEN_SHOWN", nullptr))
        CallAfter([frame] { (new ExitWhenShown(frame))->Notify(); });
    return true;
}

wxCordaMainFrm* wxCordaMainFrmApp::createMainWindow(const wxString& prefix)
{
    wxString title = " Corda ZOR " + versionString();
    wxCordaMainFrm* frame = nullptr;
    try {
        frame = new wxCordaMainFrm(nullptr, prefix, wxID_ANY, title);
    } catch (const CatalogueError& e) {
        CordaMessageBox(wxString::FromUTF8(e.what()), _("Error"), wxOK | wxICON_ERROR | wxCENTRE);
        return nullptr;
    }
    frame->Centre(wxBOTH);
    frame->Show(true);
    frame->warnIfWorkDirReadOnly();
    return frame;
}

bool wxCordaMainFrmApp::enterUserDataFolder()
{
    wxString reason;
    if (!InstallLayout::IsInstalled() || InstallLayout::EnterUserDataFolder(reason))
        return true;
    const wxString folder = InstallLayout::UserDataFolder();
    wxLogNull quiet;
    // The language file lives in the folder that could not be made: the
    // message is in the system's language.
    wxLocale locale;
    locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    wxLocale::AddCatalogLookupPathPrefix(InstallLayout::CatalogueFolder());
    locale.AddCatalog(kCatalogue);
    CordaMessageBox(wxString::Format(_("Corda ZOR cannot create or open its data folder\n%s\n\n%s\n\n"
                                       "Please check that the folder can be created and written to, "
                                       "then start Corda ZOR again."),
                                     folder, wxGetTranslation(reason)),
                    _("Error"), wxOK | wxICON_ERROR | wxCENTRE);
    return false;
}

int wxCordaMainFrmApp::OnExit()
{
    m_updateOffer.reset();
    return 0;
}
