// corda-demo-records: seeds the demonstration records into the working
// directory (see DemoRecords.h). The run command calls it before the first
// start in a working directory without saved records. Exit status 0 when the
// records were saved or saved records exist already, 1 on failure.

#include "DemoRecords.h"
#include "LanguageChoice.h"
#include "UserFiles.h"

#include <cstdio>
#include <string>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// The interface language of "langChoice.txt", else the system's, so that the
// default record type gets the name the program will show.
int chosenLanguage()
{
    std::string bytes;
    if (UserFiles::ReadRegular("langChoice.txt", 256, bytes)) {
        wxString line = wxString::FromUTF8(bytes.c_str()).BeforeFirst('\n');
        line.Trim();
        if (const LanguageChoiceEntry* entry = LanguageChoice::findByName(line))
            return entry->language;
    }
    return wxLocale::GetSystemLanguage();
}

} // namespace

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
        int language = chosenLanguage();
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
