#pragma once
// The password for "pad erase": typed on the terminal with echo off, or read
// from a file descriptor a script hands over (--password-fd N: its first
// line). Never taken from the command line, where other users could see it.

#include <wx/string.h>

namespace PadPassword {

// Reads the password from fd (-1: ask on the terminal). False, with a message
// on standard error, when it cannot be read.
bool Read(int fd, wxString& password);

} // namespace PadPassword
