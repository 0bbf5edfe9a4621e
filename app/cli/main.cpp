// corda-zor-cli: the saved records, a PAD and a PDU memory card from the
// command line, through the libraries of the window (no display needed).
//
//   corda-zor-cli GROUP COMMAND [OPTIONS]
//
// It works in the window's working folder (InstallLayout: the user's data
// folder when installed, else the folder it was started in), in the language
// the window was set to ("langChoice.txt"), and writes its diagnostics to the
// window's log "logFile.txt" (appended to, never emptied).

#include "Cli.h"
#include "Commands.h"
#include "InstallLayout.h"
#include "LanguageChoice.h"
#include "LogTarget.h"
#include "TerminalUI.h"
#include "UserFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/translation.h>

namespace {

const char* const kVersion = "1.3.0";

struct Group {
    const char* name;
    int (*run)(const Cli::Args&);
    wxString (*help)();
};

const Group kGroups[] = {
    {"records", RecordsCommand::Run, RecordsCommand::Help},
    {"pad", PadCommand::Run, PadCommand::Help},
    {"card", CardCommand::Run, CardCommand::Help},
    {"pads", PadsCommand::Run, PadsCommand::Help},
};

wxString overview()
{
    wxString text = wxString::Format(_("Usage: %s GROUP COMMAND [OPTIONS]"), Cli::Program) + "\n\n" +
                    _("The saved records, a PAD on its USB cable and a PDU memory card, from the command line.") +
                    "\n\n";
    for (const Group& group : kGroups)
        text += group.help() + "\n";
    text += _("Every command takes --help. Results go to standard output, messages to standard error.") + "\n" +
            _("Exit status: 0 done, 1 failed, 2 the command line was not understood.") + "\n";
    return text;
}

// The program's catalogue (and the toolkit's, for the option parser) in the
// language chosen in "langChoice.txt" (never created here), else the
// system's, without changing the C library's locale: numbers in the
// output keep their full stop.
void setUpLanguage()
{
    const int language = LanguageChoice::chosenLanguage("langChoice.txt", wxLocale::GetSystemLanguage());
    const wxLanguageInfo* info =
        language == wxLANGUAGE_UNKNOWN ? nullptr : wxLocale::GetLanguageInfo(language);
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    if (!info)
        return;
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(InstallLayout::CatalogueFolder());
    translations->SetLanguage(info->CanonicalName);
    wxLogNull quiet; // a missing catalogue leaves the texts in English
    translations->AddStdCatalog();
    translations->AddCatalog("zormsgs");
    Cli::SetLanguagePrefix(info->CanonicalName.Left(2));
}

void openLog()
{
    // A regular file only, appended to: the window may be writing it too.
    const int fd = UserFiles::OpenRegular("logFile.txt", O_WRONLY | O_CREAT | O_APPEND);
    FILE* stream = fd < 0 ? nullptr : fdopen(fd, "a");
    if (fd >= 0 && !stream)
        ::close(fd);
    wxLog::SetVerbose(true);
    wxLog::SetLogLevel(wxLOG_Info);
    delete wxLog::SetActiveTarget(new LogTarget(stream));
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk()) {
        fprintf(stderr, "%s: cannot start wxWidgets\n", Cli::Program);
        return Cli::EXIT_FAILED;
    }
    delete wxMessageOutput::Set(new wxMessageOutputStderr(stderr, wxConvUTF8));

    InstallLayout::Detect();
    wxString reason;
    const bool entered = !InstallLayout::IsInstalled() || InstallLayout::EnterUserDataFolder(reason);
    setUpLanguage();
    if (!entered)
        return Cli::Fail(wxString::Format(_("Corda ZOR cannot create or open its data folder %s: %s"),
                                          InstallLayout::UserDataFolder(), wxGetTranslation(reason)));
    openLog();

    Cli::Args args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString::FromUTF8(argv[i]));
    if (args.empty())
        return Cli::Usage(wxString(), _("a command group is needed."));
    const wxString first = args.front();
    if (first == "-h" || first == "--help") {
        Cli::Out(overview());
        return Cli::EXIT_OK;
    }
    if (first == "--version") {
        Cli::Out(wxString::Format("%s %s\n", Cli::Program, kVersion));
        return Cli::EXIT_OK;
    }
    for (const Group& group : kGroups) {
        if (first != group.name)
            continue;
        TerminalUI ui;
        wxString line = Cli::Program;
        for (const wxString& arg : args)
            line += " " + arg;
        wxLogMessage("%s", line);
        return group.run(Cli::Args(args.begin() + 1, args.end()));
    }
    return Cli::Usage(wxString(), wxString::Format(_("unknown command group \"%s\"."), first));
}
