// The standard message dialog: its buttons, results and the "AutoUpdate" box.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "PrefsDialogTesting.h"
#include "STDCordaDialog.h"

namespace {

enum class Stored { Absent, True, False };

void Store(wxConfigBase* config, Stored value)
{
    if (value != Stored::Absent)
        config->Write(STDCordaDialog::AUTO_UPDATE_KEY, value == Stored::True);
}

Stored Read(wxConfigBase* config)
{
    bool value;
    if (!config->Read(STDCordaDialog::AUTO_UPDATE_KEY, &value))
        return Stored::Absent;
    return value ? Stored::True : Stored::False;
}

} // namespace

TEST(STDCordaDialog, ButtonsAndControls)
{
    PrefsTestEnvironment env;
    // OK only: one OK button, no No, no check box.
    STDCordaDialog ok(nullptr, false, true, "Incorrect password entered", 10000, "Info");
    EXPECT_EQ(ok.GetName(), "dialog");
    EXPECT_EQ(ok.GetTitle(), "Info");
    ASSERT_NE(ok.FindWindow(wxID_OK), nullptr);
    EXPECT_EQ(static_cast<wxButton*>(ok.FindWindow(wxID_OK))->GetLabel(), "OK");
    EXPECT_EQ(ok.FindWindow(wxID_NO), nullptr);
    EXPECT_EQ(ok.GetUpdateCheck(), nullptr);
    ASSERT_NE(ok.FindWindow(STDCordaDialog::ID_MESSAGE_TEXT), nullptr);
    EXPECT_EQ(ok.FindWindow(STDCordaDialog::ID_MESSAGE_TEXT)->GetLabel(), "Incorrect password entered");

    // Yes and No, with the check box named "check".
    STDCordaDialog yesNo(nullptr, true, false, "Question", 10000, "Info");
    EXPECT_EQ(static_cast<wxButton*>(yesNo.FindWindow(wxID_OK))->GetLabel(), "Yes");
    EXPECT_EQ(static_cast<wxButton*>(yesNo.FindWindow(wxID_NO))->GetLabel(), "No");
    ASSERT_NE(yesNo.GetUpdateCheck(), nullptr);
    EXPECT_EQ(yesNo.GetUpdateCheck()->GetId(), STDCordaDialog::ID_UPDATE_CHECK);
    EXPECT_EQ(yesNo.GetUpdateCheck()->GetName(), "check");
    EXPECT_EQ(yesNo.GetUpdateCheck()->GetLabel(), "Check for Automatic Updates");
    EXPECT_TRUE(STDCordaDialog::ShowToolTips());
}

TEST(STDCordaDialog, AnswersAndTheStoredUpdateChoice)
{
    const struct {
        const char* comment;
        bool withCheck;
        bool okOnly;
        Stored before;
        bool tick;     // what the user leaves in the box
        int button;    // wxID_NONE: the window is closed instead
        int result;
        Stored after;
    } cases[] = {
        // Without the box nothing is stored.
        {"OK only", false, true, Stored::Absent, false, wxID_OK, 5100, Stored::Absent},
        {"Yes", false, false, Stored::Absent, false, wxID_OK, 5100, Stored::Absent},
        {"No", false, false, Stored::True, false, wxID_NO, 5104, Stored::True},
        // With the box its state is stored on either answer.
        {"untick, No", true, false, Stored::Absent, false, wxID_NO, 5104, Stored::False},
        {"untick, Yes", true, false, Stored::True, false, wxID_OK, 5100, Stored::False},
        {"tick, Yes", true, false, Stored::False, true, wxID_OK, 5100, Stored::True},
        {"tick, No", true, false, Stored::False, true, wxID_NO, 5104, Stored::True},
        // Closing the window is neither answer and stores nothing.
        {"close", true, false, Stored::True, false, wxID_NONE, 5101, Stored::True},
        {"close OK only", false, true, Stored::Absent, false, wxID_NONE, 5101, Stored::Absent},
    };
    for (const auto& c : cases) {
        PrefsTestEnvironment env;
        Store(env.config(), c.before);
        STDCordaDialog dialog(nullptr, c.withCheck, c.okOnly, "Message", 10000, "Info");
        if (c.withCheck) {
            // The box starts from the stored choice (absent counts as on).
            EXPECT_EQ(dialog.GetUpdateCheck()->GetValue(), c.before != Stored::False) << c.comment;
            dialog.GetUpdateCheck()->SetValue(c.tick);
        }
        // A real modal run, answered from inside the event loop.
        dialog.CallAfter([&dialog, &c] {
            if (c.button == wxID_NONE)
                dialog.Close();
            else
                Click(&dialog, c.button);
        });
        EXPECT_EQ(dialog.ShowModal(), c.result) << c.comment;
        EXPECT_EQ(Read(env.config()), c.after) << c.comment;
    }
}

TEST(STDCordaDialog, RegistryValue)
{
    PrefsTestEnvironment env;
    EXPECT_TRUE(STDCordaDialog::GetRegUpdateValue()); // absent counts as on
    EXPECT_TRUE(STDCordaDialog::SetRegUpdateValue(false));
    EXPECT_FALSE(STDCordaDialog::GetRegUpdateValue());
    // Flushed: a later start sees it.
    wxFileConfig later(wxEmptyString, wxEmptyString, env.dir().file("store.ini"), wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    EXPECT_FALSE(later.ReadBool(STDCordaDialog::AUTO_UPDATE_KEY, true));
    EXPECT_TRUE(STDCordaDialog::SetRegUpdateValue(true));
    EXPECT_TRUE(STDCordaDialog::GetRegUpdateValue());
}
