#pragma once
// Finding a PDU memory card among the folders where removable media appear.
//
// The candidates are the folders listed in CORDA_CARD_ROOTS (separated by
// ":") when it is set, otherwise the folders inside /media/$USER,
// /run/media/$USER, /media and /mnt, in that order, each group sorted by
// name. A candidate is the card when the three card files "config.dat",
// "events.dat" and "data.dat" are among the first four entries its listing
// gives (in the file system's order, hidden entries included).

#include <vector>
#include <wx/string.h>

namespace CardLocator {

// The candidate folders, in the order they are tried.
std::vector<wxString> candidates();
// The folders inside each of bases in turn, each group sorted by name.
std::vector<wxString> foldersIn(const std::vector<wxString>& bases);
// The rule on one listing: true when the three card files are among the first four names.
bool holdsCardFiles(const std::vector<wxString>& entriesInOrder);
// True when folder is a card (its listing obeys holdsCardFiles).
bool isCardFolder(const wxString& folder);
// The first candidate that is a card; empty when there is none.
wxString findCard();

} // namespace CardLocator
