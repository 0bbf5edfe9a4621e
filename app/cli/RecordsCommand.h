#pragma once
// The parts of "records" that live in their own files.

#include "Cli.h"

namespace RecordsCommand {
// records list [--json]
int List(const Cli::Args& args);
// records verify [--json]
int Verify(const Cli::Args& args);
} // namespace RecordsCommand
