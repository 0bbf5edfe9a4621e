// corda-demo-records: seeds the demonstration records into the working
// directory (see DemoRecords.h). The run command calls it before the first
// start in a working directory without saved records. Exit status 0 when the
// records were saved or saved records exist already, 1 on failure.

#include "DemoRecords.h"
#include "LanguageChoice.h"

#include <cstdio>
#include <string>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk()) {
        fprintf(stderr, "corda-demo-records: cannot start wxWidgets\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Warning);

    wxLocale locale;
    {
        wxLogNull quiet;
        // The language the program will show, so the default record type
        // gets the name it will show.
        int language = LanguageChoice::chosenLanguage("langChoice.txt", wxLocale::GetSystemLanguage());
        if (language == wxLANGUAGE_UNKNOWN || !wxLocale::GetLanguageInfo(language))
            language = wxLANGUAGE_DEFAULT;
        locale.Init(language, wxLOCALE_LOAD_DEFAULT);
        wxLocale::AddCatalogLookupPathPrefix("Translation");
        locale.AddCatalog("zormsgs");
    }

    const wxString catalogue = wxFileName("VeyOptions", "en_veyoptions.conf").GetFullPath();
    wxString message;
    const DemoRecords::Result result = DemoRecords::seed(catalogue, message);
    fprintf(result == DemoRecords::FAILED ? stderr : stdout, "corda-demo-records: %s\n",
            static_cast<const char*>(message.utf8_str()));
    return result == DemoRecords::FAILED ? 1 : 0;
}
