#pragma once
// Where Corda ZOR finds the data it ships and keeps the user's.
//
// Two layouts:
// - Run from a build tree (tools/run, the tests, the screenshots): the shipped
//   folders (VeyOptions, CordaImages, Settings, Languages, Translation) are in
//   the working directory the program was started in, next to the user's data.
// - Installed: the executable is <prefix>/bin/corda-zor and the shipped
//   folders are in <prefix>/share/corda-zor, the message catalogues in
//   <prefix>/share/locale (<language>/LC_MESSAGES/zormsgs.mo). The user's data
//   lives in the user's data folder (USER_DATA_FOLDER below), which the program
//   creates and makes its working directory, so it runs alike from any folder.
// The program counts as installed when <executable's folder>/../share/corda-zor
// holds a VeyOptions folder.

#include <wx/string.h>

namespace InstallLayout {

// The user's data folder of an installed program: $CORDA_WORKDIR when set,
// else $XDG_DATA_HOME/corda-zor when that is an absolute path, else
// $HOME/.local/share/corda-zor. Empty when none of them can be told.
wxString UserDataFolder();

// The shared data folder of an installation whose executable is
// executablePath, or an empty text when the executable is not installed.
wxString SharedDataFolderOf(const wxString& executablePath);

// Decides the layout for this process from the executable's path
// (/proc/self/exe when none is given). Called once, before anything is read.
void Detect(const wxString& executablePath = wxString());

// True when Detect found an installation.
bool IsInstalled();

// A shipped file or folder given relative to the shipped data folder: the
// same relative path in a build tree, a full path into the installation.
wxString ShippedPath(const wxString& relative);

// The folder that holds the message catalogues.
wxString CatalogueFolder();

// Creates the user's data folder (private, with any missing parent) and makes
// it the working directory. False when it cannot be done, with the reason (a
// text for wxGetTranslation).
bool EnterUserDataFolder(wxString& reason);

} // namespace InstallLayout
