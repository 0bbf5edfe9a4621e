/*
 * Builds the texts shown around voice-prompt reprogramming and a lost PAD link. Each sentence goes
 * through _() on its own, and the newlines and tabs are joined outside the translated strings, so
 * translators only ever see single sentences.
 */
#include "NS_Prompts.h"

#include "InstallationSettings.h"

#include <wx/intl.h>

namespace NS_Prompts {

wxString prompt_do_not_unplug(const wxString& language)
{
    // The language name is inserted as a %s argument, so any percent sign in it is shown as
    // written and is not read as a format.
    return wxString::Format(_("You have chosen to change the PAD audio settings to %s."), language) + "\n" +
           _("DO NOT disconnect the device until reprogramming is complete.") + "\n" + "\n\t\t\t" +
           _("Do you wish to continue ?");
}

wxString prompt_reprogrammingError()
{
    // The support address from the installation settings is quoted and follows a blank line.
    return _("A critical error was encountered while attempting to reprogram the device audio.") + "\n" +
           _("You MUST contact the Brenlow support team at:") + "\n\n" + "'" +
           InstallationSettings().GetSupportEmail() + "'";
}

wxString prompt_retryReprogramming()
{
    return _("The PAD has no voice prompts now: they were erased and the new ones were not written completely.") +
           "\n" + _("Its settings still name the previous language.") + "\n\n" +
           _("Reconnect the PAD if it was disconnected, then choose Yes to program the voice prompts again.");
}

wxString prompt_promptsWithoutSettings(const wxString& language)
{
    // TRANSLATORS: %s is the name of a language, as the language list shows it.
    return wxString::Format(_("The voice prompts for %s were written to the PAD, but its settings were not: they "
                              "may still name the previous language."),
                            language);
}

wxString prompt_languageNotChanged(const wxString& language)
{
    // TRANSLATORS: %s is the name of a language, as the language list shows it.
    return wxString::Format(_("The PAD's voice prompts were not changed to %s: its settings were not written."),
                            language);
}

wxString comms_error()
{
    // Two sentences with a blank line between them.
    return _("There was a problem communicating with the device.") + "\n\n" +
           _("Try re-making the connection and try again");
}

} // namespace NS_Prompts
