#pragma once
// The messages shown around reprogramming a PAD's voice prompts and when a
// PAD stops answering. Each piece is translated on its own.

#include <wx/string.h>

namespace NS_Prompts {

// The warning before the speech chip is reprogrammed with language.
wxString prompt_do_not_unplug(const wxString& language);
// Reprogramming failed: the support contact (installation settings) to call.
wxString prompt_reprogrammingError();
// Reprogramming failed half-way: the PAD has no voice prompts now; try again?
wxString prompt_retryReprogramming();
// The speech chip holds language's prompts, but the settings record naming
// them could not be written.
wxString prompt_promptsWithoutSettings(const wxString& language);
// An analogue chip's language is a setting: the record with language could
// not be written.
wxString prompt_languageNotChanged(const wxString& language);
// The PAD stopped answering.
wxString comms_error();

} // namespace NS_Prompts
