// The save dialog and the new record type dialog in real windows: record
// types and their numbers, the rules for a new type's name, patient details
// the record cache could not store, and the ways out (Cancel, Escape, the
// close box).
#include <gtest/gtest.h>

#include <memory>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "IncidentCacheReader.h"
#include "NewRecordDlg.h"
#include "PrefsDialogTesting.h"
#include "ReadOnlyField.h"
#include "RecordTesting.h"
#include "SaveDlg.h"

namespace {

class SaveDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default type with two records given, and a second type.
        ASSERT_TRUE(dir.write("cache.index", "Subject\t2\nTrial\t0\n"));
        cache = std::make_unique<IncidentCacheReader>();
    }

    TestWorkDir dir{false};
    std::unique_ptr<IncidentCacheReader> cache;
};

// Runs the dialog modally and lets act drive it, as the user would.
template <class Dialog>
int RunModal(Dialog& dialog, std::function<void()> act)
{
    dialog.CallAfter(act);
    return dialog.ShowModal();
}

void PressEscape(wxDialog& dialog)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(key);
}

ExpectDialog<NewRecordDlg> NewTypeNamed(const wxString& name)
{
    return ExpectDialog<NewRecordDlg>([name](NewRecordDlg* ask) {
        ask->getNewRecordTxt()->SetValue(name);
        Click(ask, wxID_OK);
        return ask->GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
    });
}

} // namespace

// The dialog offers the cache's types in character order, the first chosen,
// with the number its next record gets; choosing another type shows its
// number at once.
TEST_F(SaveDialog, ShowsTheNextNumberOfTheChosenType)
{
    SaveDlg dialog(nullptr, *cache, "12 Mar 2024 10:30:00 CET");
    EXPECT_EQ(dialog.GetTitle(), "Enter Patient Details");
    wxComboBox* types = dialog.getRecordTypeCombo();
    ASSERT_EQ(types->GetCount(), 2u);
    EXPECT_EQ(types->GetString(0), "Subject");
    EXPECT_EQ(types->GetString(1), "Trial");
    EXPECT_EQ(types->GetValue(), "Subject");
    EXPECT_EQ(dialog.getHeaderText()->GetLabel(), "Subject0003");
    EXPECT_EQ(dialog.getDateTimeTxt()->GetValue(), "12 Mar 2024 10:30:00 CET");
    EXPECT_FALSE(dialog.getDateTimeTxt()->IsEditable());
    for (wxTextCtrl* field : {dialog.getSurnameTxt(), dialog.getFornameTxt(), dialog.getDobTxt(), dialog.getIdTxt()})
        EXPECT_TRUE(field->IsEmpty());

    types->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, SaveDlg::ID_Type_Combo);
    chosen.SetEventObject(types);
    types->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(dialog.getHeaderText()->GetLabel(), "Trial0001");
}

// A new type's name is one word that ends in a letter A to Z or a to z.
TEST_F(SaveDialog, NewTypeNameRules)
{
    const struct {
        const char* name;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"Training", ""},
        {"Übung2a", ""},
        {"Training2", "2 is not a valid last character.  The last character must be a letter."},
        {"Training ", "  is not a valid last character.  The last character must be a letter."},
        {"Trainingé", "é is not a valid last character.  The last character must be a letter."},
        {"", "Please enter a name for the new record type."},
        {"Basic Training", "A record type is a single word"},
        {"Basic\"Training", "A record type is a single word"},
    };
    for (const auto& c : cases) {
        NewRecordDlg ask(nullptr);
        EXPECT_EQ(ask.GetTitle(), "Enter New Record Type");
        const wxString name = wxString::FromUTF8(c.name);
        ask.getNewRecordTxt()->SetValue(name);
        if (*c.refusal) {
            wxTEST_DIALOG(Click(&ask, wxID_OK),
                          ExpectBox("Input Error", wxICON_EXCLAMATION, {wxString::FromUTF8(c.refusal)}));
            EXPECT_NE(ask.GetReturnCode(), wxID_OK) << c.name;
        } else {
            Click(&ask, wxID_OK); // a box here would fail the test
            EXPECT_EQ(ask.GetReturnCode(), wxID_OK) << c.name;
            EXPECT_EQ(ask.getNewRecName(), name);
        }
    }
}

// A new type is registered and written at once, chosen, and numbered from
// 0001; it stays when the save is then cancelled. An existing name is
// refused and nothing changes.
TEST_F(SaveDialog, NewRecordTypeIsKeptAndDuplicatesRefused)
{
    {
        SaveDlg dialog(nullptr, *cache, "date");
        wxTEST_DIALOG(Click(&dialog, SaveDlg::ID_New_Record_Btn), NewTypeNamed("Training"));
        EXPECT_EQ(dialog.getRecordTypeCombo()->GetValue(), "Training");
        EXPECT_EQ(dialog.getHeaderText()->GetLabel(), "Training0001");
        EXPECT_NE(dir.read("cache.index").find("Training\t0"), std::string::npos) << dir.read("cache.index");

        wxTEST_DIALOG(Click(&dialog, SaveDlg::ID_New_Record_Btn), NewTypeNamed("Trial"),
                      ExpectBox("Info", wxICON_INFORMATION, {"Record type already exists"}));
        EXPECT_EQ(dialog.getRecordTypeCombo()->GetValue(), "Training");
        EXPECT_EQ(dialog.getRecordTypeCombo()->GetCount(), 3u);
        EXPECT_EQ(dialog.getHeaderText()->GetLabel(), "Training0001");

        // The new type dialog cancelled: nothing changes.
        wxTEST_DIALOG(Click(&dialog, SaveDlg::ID_New_Record_Btn),
                      ExpectDialog<NewRecordDlg>([](NewRecordDlg*) { return wxID_CANCEL; }));
        EXPECT_EQ(dialog.getRecordTypeCombo()->GetCount(), 3u);

        EXPECT_EQ(RunModal(dialog, [&dialog] { Click(&dialog, wxID_CANCEL); }), wxID_CANCEL);
    }
    cache.reset();
    IncidentCacheReader again;
    EXPECT_EQ(again.getNextTypeNumber("Training"), "Training0001");
    SaveDlg next(nullptr, again, "date");
    EXPECT_NE(next.getRecordTypeCombo()->FindString("Training", true), wxNOT_FOUND);
}

// Patient details with a character the record cache cannot store are
// refused, naming the field; the dialog stays open until they are mended.
TEST_F(SaveDialog, RefusesDetailsTheCacheCannotStore)
{
    SaveDlg dialog(nullptr, *cache, "12 Mar 2024 10:30:00 CET");
    const struct {
        wxTextCtrl* field;
        const char* label;
        const char* value;
    } cases[] = {
        {dialog.getSurnameTxt(), "Surname", "Doe\tSmith"},
        {dialog.getFornameTxt(), "Forename", "Jane \"JJ\""},
        {dialog.getDobTxt(), "D.O.B.", "01/02\n1960"},
        {dialog.getIdTxt(), "Patient ID", "A12\r"},
    };
    for (const auto& c : cases) {
        c.field->SetValue(c.value);
        wxTEST_DIALOG(Click(&dialog, SaveDlg::ID_Save_Btn),
                      ExpectBox("Input Error", wxICON_EXCLAMATION,
                                {wxString(c.label) + " cannot hold a TAB, a double quote (\") or a line break."}));
        EXPECT_NE(dialog.GetReturnCode(), wxID_OK) << c.label;
        c.field->SetValue(wxString(c.label) == "Surname" ? "O'Neil-Smith" : "");
    }

    // Blanks, apostrophes and empty fields are fine.
    const int result = RunModal(dialog, [&dialog] { Click(&dialog, SaveDlg::ID_Save_Btn); });
    EXPECT_EQ(result, wxID_OK);
    const CacheDBLineEntry line = dialog.getfilledDBLineEntry("3141592620240312093000", "31415926");
    EXPECT_EQ(line.getName(), "3141592620240312093000");
    EXPECT_EQ(line.getRecType(), "Subject0003");
    EXPECT_EQ(line.getSurname(), "O'Neil-Smith");
    EXPECT_EQ(line.getForename(), "");
    EXPECT_EQ(line.getDate(), "12 Mar 2024 10:30:00 CET");
    EXPECT_EQ(line.getBatSerNo(), "31415926");
    EXPECT_FALSE(line.hasUnstorableText());
}

// A date of birth is a day that has been, in a form the dialog shows in the
// empty field; anything else is refused and the dialog stays open. The event
// date is shown without a text cursor.
TEST_F(SaveDialog, DateOfBirthIsADate)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        // Day, month and year, with the usual separators, or ISO's year first.
        {"31/01/1960", true}, {"29.02.1960", true}, {"1-2-1960", true}, {"1960-01-31", true}, {"", true},
        {" 01/02/1960 ", true},
        // No such day.
        {"1960-02-31", false}, {"29/02/1961", false}, {"31/04/1960", false}, {"00/01/1960", false},
        {"12/13/1960", false},
        // Not a date, or not yet.
        {"1960", false}, {"Jan 1960", false}, {"01/02/60", false}, {"01/01/2999", false}, {"01/01/1066", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveDlg::isDateOfBirth(c.text), c.accepted) << c.text;

    SaveDlg dialog(nullptr, *cache, "12 Mar 2024 10:30:00 CET");
    EXPECT_EQ(dialog.getDobTxt()->GetHint(), "DD/MM/YYYY");
    EXPECT_FALSE(ReadOnlyField::showsCursor(dialog.getDateTimeTxt()));
    EXPECT_TRUE(ReadOnlyField::showsCursor(dialog.getSurnameTxt()));
    dialog.getDobTxt()->SetValue("1960-02-31");
    wxTEST_DIALOG(Click(&dialog, SaveDlg::ID_Save_Btn),
                  ExpectBox("Input Error", wxICON_EXCLAMATION, {"\"1960-02-31\" is not a date of birth."}));
    EXPECT_NE(dialog.GetReturnCode(), wxID_OK);
    dialog.getDobTxt()->SetValue("29/02/1960");
    EXPECT_EQ(RunModal(dialog, [&dialog] { Click(&dialog, SaveDlg::ID_Save_Btn); }), wxID_OK);
}

// Cancel, Escape and the close box end both dialogs with Cancel.
TEST_F(SaveDialog, CancelEscapeAndCloseBox)
{
    SaveDlg save(nullptr, *cache, "date");
    NewRecordDlg ask(nullptr);
    ask.getNewRecordTxt()->SetValue("Training");
    for (wxDialog* dialog : std::initializer_list<wxDialog*>{&save, &ask}) {
        EXPECT_EQ(RunModal(*dialog, [dialog] { Click(dialog, wxID_CANCEL); }), wxID_CANCEL);
        EXPECT_EQ(RunModal(*dialog, [dialog] { PressEscape(*dialog); }), wxID_CANCEL);
        EXPECT_EQ(RunModal(*dialog, [dialog] { dialog->Close(); }), wxID_CANCEL);
    }
    EXPECT_TRUE(ask.getNewRecName().empty());
    EXPECT_EQ(cache->getNextTypeNumber("Training"), "");
}
