#pragma once
// What every command of corda-zor-cli shares: its exit codes, its two output
// streams, the parsing of a sub-command's options and the working folder's
// shipped event catalogue.
//
// Conventions: results a script reads go to standard output (JSON with
// --json where a command lists), messages for the user to standard error in
// the chosen language; exit code 0 when the command did what it was asked,
// 1 when it failed, 2 for a command line it cannot understand.

#include <initializer_list>
#include <memory>
#include <vector>

#include <wx/cmdline.h>
#include <wx/string.h>

#include "ExportFormat.h"

class VeyEventConfig;
class WorkFolderLock;

namespace Cli {

enum Exit { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// The program's name in messages and usage lines.
extern const char* const Program;

// The words after the program's name: the command group, the command and its arguments.
using Args = std::vector<wxString>;

// Writes text to standard output as it is (UTF-8).
void Out(const wxString& text);
// Writes a message and a line end to standard error (UTF-8).
void Err(const wxString& text);
// A failure for the user: the message on standard error; returns EXIT_FAILED.
int Fail(const wxString& text);
// A command line that cannot be understood: the message and a pointer to --help; returns EXIT_USAGE.
int Usage(const wxString& command, const wxString& text);

// One command of a group, by the word that names it.
struct Command {
    const char* name;
    int (*run)(const Args& args);
};
// Runs the command of group that args[0] names with the words after it;
// --help prints help. needed is the usage text when no command is given.
int Dispatch(const wxString& group, const Args& args, const wxString& needed, const wxString& help,
             std::initializer_list<Command> commands);

// A sub-command's options and parameters, parsed from args (the words after
// the sub-command's name). Parse returns -1 when the command is to run; else
// the exit code: EXIT_OK after --help (the usage on standard output),
// EXIT_USAGE after an error (the error on standard error).
class Options {
public:
    // command: "records export", as the usage line names it; what: one line on what it does.
    Options(const wxString& command, const wxString& what);
    wxCmdLineParser& parser() { return m_parser; }
    int Parse(const Args& args);
    wxString Usage() const;

private:
    wxString m_command;
    wxString m_what;
    wxCmdLineParser m_parser;
};

// --force: files that exist are replaced without asking.
void AddForce(wxCmdLineParser& parser);

// The options of an export to files: --format (edf, wfdb or csv), --out (a
// folder that exists) and --force.
void AddExportOptions(wxCmdLineParser& parser);
// Reads them after Parse into format and folder: -1 when they can be used,
// else the exit code after the message (command names the command in it).
int ReadExportOptions(const wxCmdLineParser& parser, const wxString& command, ExportFormat& format,
                      wxString& folder);

// The event catalogue of the interface language in the working folder (as the
// window finds it), loaded; null with a message on standard error when there
// is none that can be used.
std::unique_ptr<VeyEventConfig> LoadCatalogue();

// Takes the working folder's lock for a change to the saved records or the
// image archives (the window's CacheTransaction and Save All take it again
// inside without waiting). While another program holds it, says so and waits
// as the window does; null after the window's busy message when it stays held.
std::unique_ptr<WorkFolderLock> LockWorkFolder();

// The two-letter prefix of the interface language ("en", "de", "fr").
wxString LanguagePrefix();
void SetLanguagePrefix(const wxString& prefix);

// True when standard error (or input) is a terminal.
bool ErrIsTerminal();
bool InIsTerminal();

} // namespace Cli
