#pragma once
// The command groups of corda-zor-cli, one source file each. A group runs the
// command args[0] with the words after it; it returns the exit code.

#include "Cli.h"

namespace RecordsCommand {
int Run(const Cli::Args& args);
wxString Help();
} // namespace RecordsCommand

namespace PadCommand {
int Run(const Cli::Args& args);
wxString Help();
} // namespace PadCommand

namespace CardCommand {
int Run(const Cli::Args& args);
wxString Help();
} // namespace CardCommand
