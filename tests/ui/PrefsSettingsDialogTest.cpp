// The password prompt and the "Change Settings" dialog, driven as a user
// would, with the dialogs they open answered through the modal hooks.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "PasswordDlg.h"
#include "PasswordProtectionDlg.h"
#include "Prefs.h"
#include "PrefsDialogTesting.h"
#include "STDCordaDialog.h"

namespace {

// The message texts are compared verbatim with what the standard dialog shows, so any change in
// the dialogs' wording must also be made here.
const wxString INCORRECT = "Incorrect password entered";
const wxString RESTART = "Corda ZOR will have to be restarted for language changes to take effect.\n\n"
                         "Would you like to close Corda ZOR now?";

// The title each standard dialog has: it says what the dialog is about.
wxString TitleOf(const wxString& message)
{
    // Any message other than these two expects an empty title, so Answer("x", wxID_OK) passes only
    // if the dialog's GetTitle() returns "".
    return message == INCORRECT ? "Incorrect Password" : message == RESTART ? "Restart Required" : "";
}

// Answers a standard dialog after checking its title and message.
ExpectDialog<STDCordaDialog> Answer(const wxString& message, int answer)
{
    // The lambda captures message and answer by value because the expectation is used after Answer
    // has returned; its return value is what the code under test gets back from ShowModal().
    return ExpectDialog<STDCordaDialog>([message, answer](STDCordaDialog* d) {
        wxWindow* text = d->FindWindow(STDCordaDialog::ID_MESSAGE_TEXT);
        // The label is only read once text is known to be non-null; the streamed label, or "no
        // text", shows what was actually displayed when the check fails.
        EXPECT_TRUE(text && text->GetLabel() == message) << (text ? text->GetLabel() : wxString("no text"));
        EXPECT_EQ(d->GetTitle(), TitleOf(message));
        return answer;
    });
}

// Acknowledges a message box after checking its text.
ExpectDialog<wxGenericMessageDialog> Acknowledge(const wxString& message)
{
    // The box is acknowledged with wxID_OK whatever its text, so a failed text or caption check is
    // recorded without changing the path the code under test takes.
    return ExpectDialog<wxGenericMessageDialog>([message](wxGenericMessageDialog* d) {
        EXPECT_EQ(d->GetMessage(), message);
        EXPECT_EQ(d->GetCaption(), "Info");
        return wxID_OK;
    });
}

// Fails the test if any dialog is shown.
ExpectDialog<wxDialog> NoDialog()
{
    // Optional() lets wxTEST_DIALOG pass when no dialog appears at all; a dialog that does appear
    // records a failure and is cancelled, so the test can run on.
    return ExpectDialog<wxDialog>([](wxDialog* d) {
               ADD_FAILURE() << "unexpected dialog " << d->GetTitle();
               return wxID_CANCEL;
           })
        .Optional();
}

// The default is the factory password that PrefsTestEnvironment writes into the installation
// settings, so Confirm(dialog) unlocks a fresh dialog.
void Confirm(PasswordDlg& dialog, const wxString& password = "corda")
{
    dialog.GetOldPassCtrl()->SetValue(password);
    Click(&dialog, PasswordDlg::ID_Confirm_Btn);
}

bool Unlocked(const PasswordDlg& d)
{
    // Locked is not the negation of Unlocked: each needs all seven controls to agree, so a dialog
    // with mixed states fails both.
    return d.GetNewPassCtrl()->IsEditable() && d.GetConfirmPassCtrl()->IsEditable() &&
           d.GetChangeButton()->IsEnabled() && d.GetLangCombo()->IsEnabled() && d.GetApplyButton()->IsEnabled() &&
           d.GetUpdateOnButton()->IsEnabled() && d.GetUpdateOffButton()->IsEnabled();
}

bool Locked(const PasswordDlg& d)
{
    return !d.GetNewPassCtrl()->IsEditable() && !d.GetConfirmPassCtrl()->IsEditable() &&
           !d.GetChangeButton()->IsEnabled() && !d.GetLangCombo()->IsEnabled() && !d.GetApplyButton()->IsEnabled() &&
           !d.GetUpdateOnButton()->IsEnabled() && !d.GetUpdateOffButton()->IsEnabled();
}

void Select(PasswordDlg& dialog, const wxString& englishName)
{
    // This relies on the combo listing languages in the same order as LanguageNames(); a name
    // missing from that list gives wxNOT_FOUND as the selection.
    dialog.GetLangCombo()->SetSelection(PasswordDlg::LanguageNames().Index(englishName));
}

} // namespace

TEST(PasswordProtectionDlg, OnlyACorrectPasswordEndsWithOK)
{
    PrefsTestEnvironment env;
    // The dialog is created but not shown, so Click runs its handlers directly and IsModal() stays
    // false.
    PasswordProtectionDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Password Protection");
    EXPECT_TRUE(dialog.GetPasswordCtrl()->HasFlag(wxTE_PASSWORD));

    // Wrong passwords: told so, field cleared, the prompt stays.
    for (const char* wrong : {"", "Corda", "corda "}) {
        // The three wrong entries are empty, differently cased and with a trailing space, which
        // shows the comparison is exact.
        dialog.GetPasswordCtrl()->SetValue(wrong);
        wxTEST_DIALOG(Click(&dialog, PasswordProtectionDlg::ID_Confirm_Btn), Answer(INCORRECT, wxID_OK));
        EXPECT_EQ(dialog.GetPasswordCtrl()->GetValue(), "") << wrong;
        EXPECT_FALSE(dialog.IsModal());
    }

    // A real modal run: the right password ends with OK, Cancel with Cancel.
    dialog.CallAfter([&dialog] {
        dialog.GetPasswordCtrl()->SetValue("corda");
        Click(&dialog, PasswordProtectionDlg::ID_Confirm_Btn);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    dialog.CallAfter([&dialog] { Click(&dialog, PasswordProtectionDlg::ID_CANCEL); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // Closing the window ends the modal run with wxID_CANCEL, the same result as the Cancel
    // button.
    dialog.CallAfter([&dialog] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

TEST(PasswordDlg, OpensLockedWithTheStoredChoices)
{
    PrefsTestEnvironment env;
    // langChoice.txt in the working directory holds the English name of the chosen language.
    env.dir().write("langChoice.txt", "German");
    // A stored false for AutoUpdate must select the Off button when the dialog opens.
    env.config()->Write(STDCordaDialog::AUTO_UPDATE_KEY, false);
    PasswordDlg dialog(nullptr);
    EXPECT_TRUE(Locked(dialog));
    EXPECT_TRUE(dialog.GetOldPassCtrl()->IsEditable());
    EXPECT_EQ(dialog.GetLangCombo()->GetCount(), 3u); // the languages with a catalogue
    EXPECT_EQ(dialog.GetLangCombo()->GetValue(), "German");
    EXPECT_FALSE(dialog.GetUpdateOnButton()->GetValue());
    EXPECT_TRUE(dialog.GetUpdateOffButton()->GetValue());
    EXPECT_FALSE(dialog.m_closeApp);
}

TEST(PasswordDlg, ConfirmUnlocksOnlyWithTheCurrentPassword)
{
    PrefsTestEnvironment env;
    PasswordDlg dialog(nullptr);
    EXPECT_TRUE(dialog.GetUpdateOnButton()->GetValue()); // absent AutoUpdate counts as on
    // "CORDA" differs from the factory password only in case, so it is refused, the field is
    // cleared and the dialog stays locked.
    wxTEST_DIALOG(Confirm(dialog, "CORDA"), Answer(INCORRECT, wxID_OK));
    EXPECT_EQ(dialog.GetOldPassCtrl()->GetValue(), "");
    EXPECT_TRUE(Locked(dialog));
    wxTEST_DIALOG(Confirm(dialog), NoDialog());
    EXPECT_TRUE(Unlocked(dialog));
}

TEST(PasswordDlg, ChangingThePassword)
{
    const struct {
        const char* comment;
        const char* fresh;
        const char* confirm;
        const char* message;
        bool changed;
    } cases[] = {
        // Refused before anything is written.
        {"empty", "", "", "Please enter new password", false},
        {"mismatch", "Secret", "secret", "New passwords do not match", false},
        // Written.
        {"match", "Secret 9", "Secret 9", "Password successfully changed", true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh store and dialog, so a password written by the "match" case
        // cannot affect the other cases.
        PrefsTestEnvironment env;
        PasswordDlg dialog(nullptr);
        wxTEST_DIALOG(Confirm(dialog), NoDialog());
        dialog.GetNewPassCtrl()->SetValue(c.fresh);
        dialog.GetConfirmPassCtrl()->SetValue(c.confirm);
        wxTEST_DIALOG(Click(&dialog, PasswordDlg::ID_Password_Btn), Acknowledge(c.message));
        EXPECT_EQ(dialog.GetChangeSuccess(), c.changed) << c.comment;
        // A separate Prefs object reads the store, so a change counts only if it reached the
        // store: after "match", "Secret 9" is accepted and "corda" no longer is.
        EXPECT_EQ(Prefs().isCorrectPassword(c.fresh), c.changed) << c.comment;
        EXPECT_EQ(Prefs().isCorrectPassword("corda"), !c.changed) << c.comment;
        if (c.changed) {
            // Fields cleared and locked again; language and update stay unlocked.
            EXPECT_EQ(dialog.GetNewPassCtrl()->GetValue(), "");
            EXPECT_EQ(dialog.GetConfirmPassCtrl()->GetValue(), "");
            EXPECT_EQ(dialog.GetOldPassCtrl()->GetValue(), "");
            EXPECT_FALSE(dialog.GetNewPassCtrl()->IsEditable());
            EXPECT_FALSE(dialog.GetChangeButton()->IsEnabled());
            EXPECT_TRUE(dialog.GetApplyButton()->IsEnabled());
        } else {
            EXPECT_TRUE(Unlocked(dialog)) << c.comment;
        }
    }
}

TEST(PasswordDlg, PasswordStoreThatCannotBeWritten)
{
    wxLogNull quiet; // the store reports the failed flush
    // The store's file lies in a folder that does not exist, so it cannot be flushed.
    PrefsTestEnvironment env("/nonexistent-corda-folder/store.ini");
    PasswordDlg dialog(nullptr);
    wxTEST_DIALOG(Confirm(dialog), NoDialog());
    dialog.GetNewPassCtrl()->SetValue("new");
    dialog.GetConfirmPassCtrl()->SetValue("new");
    wxTEST_DIALOG(Click(&dialog, PasswordDlg::ID_Password_Btn),
                  Acknowledge("An error has occurred whilst writing new password to system configuration"));
    EXPECT_FALSE(dialog.GetChangeSuccess());
    // After the failed write the factory password still works and the new one is refused.
    EXPECT_TRUE(Prefs().isCorrectPassword("corda"));
    EXPECT_FALSE(Prefs().isCorrectPassword("new"));
}

TEST(PasswordDlg, LanguageApply)
{
    const struct {
        const char* comment;
        int answer;
        bool closeApp;
    } cases[] = {
        // Anything but No agrees to close.
        {"Yes", wxID_OK, true},
        {"No", wxID_NO, false},
        {"window closed", wxID_CANCEL, true},
    };
    for (const auto& c : cases) {
        PrefsTestEnvironment env;
        env.dir().write("langChoice.txt", "German");
        PasswordDlg dialog(nullptr);
        wxTEST_DIALOG(Confirm(dialog), NoDialog());
        Select(dialog, "French");
        wxTEST_DIALOG(Click(&dialog, PasswordDlg::ID_Apply_Btn), Answer(RESTART, c.answer));
        // The new language is written before the restart question is asked, so it is kept whatever
        // the answer.
        EXPECT_EQ(env.dir().read("langChoice.txt"), "French") << c.comment;
        EXPECT_EQ(dialog.m_closeApp, c.closeApp) << c.comment;
        // Apply ends the dialog with wxID_OK in every case, including when the user answers No.
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.comment;
    }

    // The language on show already: nothing written, nothing asked.
    PrefsTestEnvironment env;
    // The trailing newline still counts as German; the unchanged content shows that the file was
    // not rewritten.
    env.dir().write("langChoice.txt", "German\n");
    PasswordDlg dialog(nullptr);
    wxTEST_DIALOG(Confirm(dialog), NoDialog());
    wxTEST_DIALOG(Click(&dialog, PasswordDlg::ID_Apply_Btn), NoDialog());
    EXPECT_EQ(env.dir().read("langChoice.txt"), "German\n");
    EXPECT_FALSE(dialog.m_closeApp);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST(PasswordDlg, OKWithoutConfirmationChangesOnlyTheUpdateChoice)
{
    PrefsTestEnvironment env;
    PasswordDlg dialog(nullptr);
    // Without Confirm the controls are locked, so the test sets them directly; OK then stores only
    // the update choice, with no language file and no password entry.
    dialog.GetUpdateOffButton()->SetValue(true);
    Select(dialog, "French");
    wxTEST_DIALOG(Click(&dialog, wxID_OK), NoDialog()); // no question is asked
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(STDCordaDialog::GetRegUpdateValue());
    EXPECT_FALSE(wxFileExists(env.dir().file("langChoice.txt")));
    EXPECT_FALSE(dialog.m_closeApp);
    EXPECT_FALSE(env.config()->HasEntry(Prefs::SEQUENCE_PWD_KEY));
}

TEST(PasswordDlg, OKAfterConfirmationWritesTheLanguage)
{
    const struct {
        const char* comment;
        int answer;
        bool closeApp;
    } cases[] = {
        // Only Yes agrees to close here.
        {"Yes", wxID_OK, true},
        {"No", wxID_NO, false},
        {"window closed", wxID_CANCEL, false},
    };
    for (const auto& c : cases) {
        PrefsTestEnvironment env;
        PasswordDlg dialog(nullptr);
        wxTEST_DIALOG(Confirm(dialog), NoDialog());
        dialog.GetUpdateOffButton()->SetValue(true);
        Select(dialog, "French");
        wxTEST_DIALOG(Click(&dialog, wxID_OK), Answer(RESTART, c.answer));
        EXPECT_EQ(env.dir().read("langChoice.txt"), "French") << c.comment;
        EXPECT_EQ(dialog.m_closeApp, c.closeApp) << c.comment;
        // The update choice is stored as Off whatever the answer to the restart question.
        EXPECT_FALSE(STDCordaDialog::GetRegUpdateValue()) << c.comment;
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.comment;
    }
}

TEST(PasswordDlg, CancelWritesNothing)
{
    PrefsTestEnvironment env;
    PasswordDlg dialog(nullptr);
    wxTEST_DIALOG(Confirm(dialog), NoDialog());
    dialog.GetUpdateOffButton()->SetValue(true);
    Select(dialog, "German");
    // A real modal run is used so that Cancel actually ends ShowModal, and the checks after it
    // confirm that neither the update choice nor the language was written.
    dialog.CallAfter([&dialog] { Click(&dialog, wxID_CANCEL); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(env.config()->HasEntry(STDCordaDialog::AUTO_UPDATE_KEY));
    EXPECT_FALSE(wxFileExists(env.dir().file("langChoice.txt")));
    EXPECT_FALSE(dialog.m_closeApp);
}
