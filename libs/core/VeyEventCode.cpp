/*
 * Builds one catalogue entry by storing each argument as given, with no checks; the table name has
 * no argument and starts as a fixed placeholder until setSubType replaces it.
 */
#include "VeyEventCode.h"

VeyEventCode::VeyEventCode(unsigned type, unsigned code, const wxString& mnemonic, unsigned value,
                           bool verbose, bool filter, const wxString& description,
                           const wxString& shortDescription, unsigned shockable, unsigned priority)
    : eventCodeType(type)
    , eventCodeSubType("ERROR")
    , eventCodeCode(code)
    , eventCodeMnemonic(mnemonic)
    , eventCodeValue(value)
    , eventCodeVerbose(verbose)
    , eventCodeFilter(filter)
    , eventCodeDescription(description)
    , eventCodeShortDescription(shortDescription)
    , eventCodeShockableValue(shockable)
    , eventCodePriorityValue(priority)
{
}
