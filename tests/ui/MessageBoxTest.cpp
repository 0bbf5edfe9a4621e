// The program's message boxes and the standard buttons of its dialogs: each
// box has the icon it names and answers as wxMessageBox does, and every
// button reads in the chosen language also on a machine that lacks that
// language's locale (only C, as on many desktops and in CI).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <gtk/gtk.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/statbmp.h>

#include "CordaMessageBox.h"
#include "MessageBoxTesting.h"
#include "PasswordDlg.h"
#include "PasswordProtectionDlg.h"
#include "PrefsDialogTesting.h"
#include "STDCordaDialog.h"
#include "TestWorkDir.h"
#include "wxCordaMainFrmApp.h"

namespace {

// The message box as CordaMessageBox shows it, built without being run.
class BuiltBox : public CordaMessageDialog {
public:
    explicit BuiltBox(long style) : CordaMessageDialog(nullptr, "Text", "Caption", style) { DoCreateMsgdialog(); }
};

// The text GTK shows on a button, whoever chose it (wx or GTK itself).
wxString shownLabel(wxWindow* button)
{
    std::function<GtkWidget*(GtkWidget*)> findLabel = [&](GtkWidget* widget) -> GtkWidget* {
        if (GTK_IS_LABEL(widget))
            return widget;
        GtkWidget* found = nullptr;
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* child = children; child && !found; child = child->next)
                found = findLabel(GTK_WIDGET(child->data));
            g_list_free(children);
        }
        return found;
    };
    GtkWidget* label = button ? findLabel(button->GetHandle()) : nullptr;
    return label ? wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label))) : wxString("(no label)");
}

std::vector<wxStaticBitmap*> pictures(wxWindow* dialog)
{
    std::vector<wxStaticBitmap*> found;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
            found.push_back(picture);
    return found;
}

} // namespace

// Results and icons as with wxMessageBox.
TEST(CordaMessageBox, AnswersAndIcons)
{
    const struct {
        const char* comment;
        long style;
        int button;   // the button the user presses
        int result;   // what CordaMessageBox returns
        long icon;    // the icon the box shows
    } cases[] = {
        {"OK: information by default", wxOK, wxID_OK, wxOK, wxICON_INFORMATION},
        {"Yes and No: question by default", wxYES_NO, wxID_YES, wxYES, wxICON_QUESTION},
        {"No", wxYES_NO, wxID_NO, wxNO, wxICON_QUESTION},
        {"Cancel, warning", wxYES_NO | wxCANCEL | wxICON_WARNING, wxID_CANCEL, wxCANCEL, wxICON_WARNING},
        {"error", wxOK | wxICON_ERROR, wxID_OK, wxOK, wxICON_ERROR},
        {"exclamation is the warning", wxOK | wxICON_EXCLAMATION, wxID_OK, wxOK, wxICON_WARNING},
        {"no icon asked for", wxOK | wxICON_NONE, wxID_OK, wxOK, 0},
    };
    for (const auto& c : cases) {
        int result = 0;
        wxTEST_DIALOG(result = CordaMessageBox("Text", "Caption", c.style),
                      ExpectDialog<wxGenericMessageDialog>([&](wxGenericMessageDialog* box) {
                          EXPECT_EQ(box->GetMessage(), "Text") << c.comment;
                          EXPECT_EQ(box->GetCaption(), "Caption") << c.comment;
                          EXPECT_EQ(box->GetMessageDialogStyle() & wxICON_MASK, c.icon) << c.comment;
                          return c.button;
                      }));
        EXPECT_EQ(result, c.result) << c.comment;
    }
    // The expectation of the toolkit's own form answers as well.
    int result = 0;
    wxTEST_DIALOG(result = CordaMessageBox("Sure?", "Question", wxYES_NO), wxExpectModal<wxGenericMessageDialog>(wxNO));
    EXPECT_EQ(result, wxNO);
}

// Each box draws its icon: GTK's native message box would draw none.
TEST(CordaMessageBox, DrawsTheIcon)
{
    for (long icon : {wxICON_INFORMATION, wxICON_WARNING, wxICON_ERROR, wxICON_QUESTION}) {
        BuiltBox box(wxOK | icon);
        std::vector<wxStaticBitmap*> shown = pictures(&box);
        ASSERT_EQ(shown.size(), 1u) << "icon " << icon;
        const wxBitmap drawn = shown[0]->GetBitmap();
        ASSERT_TRUE(drawn.IsOk()) << "icon " << icon;
        EXPECT_GE(drawn.GetWidth(), 32) << "icon " << icon;
        EXPECT_EQ(drawn.GetSize(), wxArtProvider::GetMessageBoxIcon(icon).GetSize()) << "icon " << icon;
    }
    BuiltBox plain(wxOK | wxICON_NONE);
    EXPECT_TRUE(pictures(&plain).empty());
}

// Standard buttons in German and French where the system has neither locale:
// the locales of this machine are hidden (an empty LOCPATH), so the chosen
// language cannot become the C library's.
class ChosenLanguage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        noLocales = std::make_unique<TestWorkDir>(false);
        setenv("LOCPATH", noLocales->path().utf8_str(), 1);
        dir = std::make_unique<TestWorkDir>();
        ASSERT_TRUE(dir->write("langChoice.txt", GetParam()));
        locale = std::make_unique<wxLocale>();
        wxCordaMainFrmApp::setUpLanguage(*locale);
    }
    void TearDown() override
    {
        locale.reset();
        unsetenv("LOCPATH");
        dir.reset();
        noLocales.reset();
    }
    std::unique_ptr<TestWorkDir> noLocales;
    std::unique_ptr<TestWorkDir> dir;
    std::unique_ptr<wxLocale> locale;
};

TEST_P(ChosenLanguage, ButtonsFollowIt)
{
    struct Words {
        const char* yes;
        const char* no;
        const char* cancel;
        const char* ok;
    };
    const Words words = wxString(GetParam()) == "German" ? Words{"Ja", "Nein", "Abbrechen", "OK"}
                                                         : Words{"Oui", "Non", "Annuler", "OK"};
    const auto expectButton = [](wxWindow* dialog, int id, const char* text, const char* where) {
        EXPECT_EQ(shownLabel(dialog->FindWindow(id)).utf8_string(), text) << where << ", button " << id;
    };

    BuiltBox question(wxYES_NO | wxCANCEL);
    expectButton(&question, wxID_YES, words.yes, "message box");
    expectButton(&question, wxID_NO, words.no, "message box");
    expectButton(&question, wxID_CANCEL, words.cancel, "message box");
    BuiltBox notice(wxOK);
    expectButton(&notice, wxID_OK, words.ok, "message box");

    STDCordaDialog confirm(nullptr, false, false, "Text");
    expectButton(&confirm, wxID_OK, words.yes, "standard dialog");
    expectButton(&confirm, wxID_NO, words.no, "standard dialog");
    STDCordaDialog acknowledge(nullptr, false, true, "Text");
    expectButton(&acknowledge, wxID_OK, words.ok, "standard dialog");

    PasswordProtectionDlg password(nullptr);
    expectButton(&password, PasswordProtectionDlg::ID_CANCEL, words.cancel, "password dialog");
    PrefsTestEnvironment env;
    PasswordDlg settings(nullptr, wxID_ANY, "Settings");
    expectButton(&settings, wxID_OK, words.ok, "settings dialog");
    expectButton(&settings, wxID_CANCEL, words.cancel, "settings dialog");

    // Any button of a standard identifier, such as the toolkit's own dialogs make.
    wxDialog plain(nullptr, wxID_ANY, "Plain");
    for (int id : {wxID_YES, wxID_NO, wxID_CANCEL})
        new wxButton(&plain, id);
    expectButton(&plain, wxID_YES, words.yes, "toolkit button");
    expectButton(&plain, wxID_NO, words.no, "toolkit button");
    expectButton(&plain, wxID_CANCEL, words.cancel, "toolkit button");
}

INSTANTIATE_TEST_SUITE_P(WithoutSystemLocale, ChosenLanguage, ::testing::Values("German", "French"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
