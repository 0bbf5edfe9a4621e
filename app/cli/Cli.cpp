/*
 * Shared plumbing for the command groups: UTF-8 output to standard output and error, usage errors
 * with their exit codes, choosing a group's command by its first word, and option parsing through
 * wxCmdLineParser. A group's Run calls Dispatch, which hands the remaining words to one command.
 * That command builds an Options, adds its switches to parser(), calls Parse and, only when Parse
 * returns -1, reads its values from the parser. The language prefix is the one piece of shared
 * state: SetLanguagePrefix changes it and LoadCatalogue uses it to pick the catalogue file.
 */
#include "Cli.h"

#include "InstallLayout.h"
#include "VeyEventConfig.h"
#include "WorkFolderLock.h"

#include <cstdio>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace Cli {

const char* const Program = "corda-zor-cli";

namespace {

wxString g_prefix = "en";

} // namespace

void Out(const wxString& text)
{
    // Out adds no line end, so callers add their own; Err always adds one.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    fwrite(utf8.data(), 1, utf8.length(), stdout);
}

void Err(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    fwrite(utf8.data(), 1, utf8.length(), stderr);
    fputc('\n', stderr);
}

int Fail(const wxString& text)
{
    Err(text);
    return EXIT_FAILED;
}

void AddForce(wxCmdLineParser& parser)
{
    parser.AddSwitch("f", "force", _("replace files that exist without asking"));
}

void AddExportOptions(wxCmdLineParser& parser)
{
    parser.AddOption("F", "format", _("edf, wfdb or csv"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_OPTION_MANDATORY);
    parser.AddOption("o", "out", _("the folder to write to"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_OPTION_MANDATORY);
    AddForce(parser);
}

int ReadExportOptions(const wxCmdLineParser& parser, const wxString& command, ExportFormat& format,
                      wxString& folder)
{
    wxString formatName;
    parser.Found("format", &formatName);
    parser.Found("out", &folder);
    // The format is checked before the folder, so a command line with both wrong reports the
    // format as a usage error (exit 2); a folder that does not exist is a plain failure (exit 1).
    const std::optional<ExportFormat> named = ExportFormats::Named(formatName);
    if (!named)
        return Usage(command, wxString::Format(_("unknown export format \"%s\"."), formatName));
    if (!wxFileName::DirExists(folder))
        return Fail(wxString::Format(_("The folder %s does not exist."), folder));
    format = *named;
    // DirName normalises the folder, dropping a trailing separator: "out/" becomes "out".
    folder = wxFileName::DirName(folder).GetPath();
    return -1;
}

int Usage(const wxString& command, const wxString& text)
{
    Err(wxString(Program) + ": " + text);
    // TRANSLATORS: %s is a command of the command-line tool, e.g. "corda-zor-cli records"
    const wxString named = command.empty() ? wxString(Program) : wxString(Program) + " " + command;
    Err(wxString::Format(_("Try \"%s --help\" for more information."), named));
    return EXIT_USAGE;
}

int Dispatch(const wxString& group, const Args& args, const wxString& needed, const wxString& help,
             std::initializer_list<Command> commands)
{
    // --help is recognised only as the first word. For example, args {"list", "--json"} runs list
    // with {"--json"}.
    if (args.empty())
        return Usage(group, needed);
    const wxString command = args.front();
    if (command == "-h" || command == "--help") {
        Out(help);
        return EXIT_OK;
    }
    const Args rest(args.begin() + 1, args.end());
    for (const Command& c : commands)
        if (command == c.name)
            return c.run(rest);
    return Usage(group, wxString::Format(_("unknown command \"%s\"."), command));
}

Options::Options(const wxString& command, const wxString& what) : m_command(command), m_what(what)
{
    m_parser.SetSwitchChars("-");
    m_parser.EnableLongOptions();
    // TRANSLATORS: the --help option of every command of the command-line tool
    m_parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
}

int Options::Parse(const Args& args)
{
    std::vector<wxWCharBuffer> words;
    // The first word stands in for the program name, so the parser's usage line reads like
    // "corda-zor-cli card list". argv only points into the buffers held by words, which live until
    // Parse returns, and argv ends with a null pointer.
    words.push_back((wxString(Program) + " " + m_command).wc_str());
    for (const wxString& arg : args)
        words.push_back(arg.wc_str());
    std::vector<wxChar*> argv;
    for (wxWCharBuffer& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    m_parser.SetCmdLine(int(words.size()), argv.data());
    m_parser.SetLogo(m_what + "\n");
    int result;
    {
        // The parser's own messages go to its message output (standard error).
        wxLogNull quiet;
        result = m_parser.Parse(false);
    }
    // The parser returns -1 for --help, which becomes exit 0 with the usage on standard output.
    // Any other non-zero result is an error. This method's own -1 means the opposite: go on and
    // run.
    if (result == -1) {
        Out(Usage());
        return EXIT_OK;
    }
    if (result != 0) {
        Err(wxString::Format(_("Try \"%s --help\" for more information."), wxString(Program) + " " + m_command));
        return EXIT_USAGE;
    }
    return -1;
}

wxString Options::Usage() const
{
    return m_parser.GetUsageString();
}

std::unique_ptr<VeyEventConfig> LoadCatalogue()
{
    const wxString name = g_prefix + "_veyoptions.conf";
    // The candidates are tried in order: the language's file in the shipped VeyOptions folder, the
    // English file there, then the language's file in a VeyOptions folder one level up. For
    // example, with prefix "de" and no de file in the first place, the English one is used.
    const wxString candidates[] = {
        wxFileName(InstallLayout::ShippedPath("VeyOptions"), name).GetFullPath(),
        wxFileName(InstallLayout::ShippedPath("VeyOptions"), "en_veyoptions.conf").GetFullPath(),
        wxFileName(InstallLayout::ShippedPath(".." + wxString(wxFILE_SEP_PATH) + "VeyOptions"), name).GetFullPath(),
    };
    for (const wxString& candidate : candidates) {
        if (!wxFileName::FileExists(candidate))
            continue;
        wxFileName full(candidate);
        full.MakeAbsolute();
        auto catalogue = std::make_unique<VeyEventConfig>(full.GetFullPath());
        // Only the first file that exists is loaded. If it cannot be read or has no events, the
        // remaining candidates are not tried.
        if (catalogue->didInitialise() && catalogue->hasEventEntries())
            return catalogue;
        Err(wxString::Format(_("The event catalogue %s cannot be read or holds no events."), full.GetFullPath()));
        return nullptr;
    }
    Err(wxString::Format(_("The event catalogue %s was not found."), name));
    return nullptr;
}

std::unique_ptr<WorkFolderLock> LockWorkFolder()
{
    {
        // The probe is built with an empty argument and 0, and it lives only in this block, so
        // whatever it holds is released before the real lock is taken. It only decides whether the
        // waiting message is printed first.
        WorkFolderLock probe(wxString(), 0);
        if (!probe.held() && probe.busy())
            Err(_("Another Corda ZOR is changing the saved records: waiting for it to finish."));
    }
    auto lock = std::make_unique<WorkFolderLock>();
    if (lock->held())
        return lock;
    if (lock->busy())
        Err(_("Another Corda ZOR window is changing the saved records at this moment.\nNothing has been changed. "
              "Please try again when it has finished."));
    else
        Err(_("The working folder cannot be written to."));
    return nullptr;
}

wxString LanguagePrefix()
{
    return g_prefix;
}

void SetLanguagePrefix(const wxString& prefix)
{
    g_prefix = prefix;
}

bool ErrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool InIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

} // namespace Cli
