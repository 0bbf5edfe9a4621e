// The saved records page in the real main window: the list shows the record
// cache, Delete removes records and their files under the password and names
// whatever it could not delete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include "ListColumns.h"
#include "PasswordProtectionDlg.h"
#include "CatalogueWindowTest.h"
#include "PrefsDialogTesting.h"
#include "RecordTesting.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

struct Record {
    const char* name;
    const char* type;
    const char* surname;
    const char* forename;
    const char* id;
};

// Four records in cache order: three of the default type, one of another.
const Record kRecords[] = {
    {"1111111120240312093000", "Subject", "Doe", "Jane", "P-1"},
    {"1111111120240313101500", "Subject", "Muster", "Anna Maria", "P-2"},
    {"1111111120240314111500", "Training", "", "", ""},
    {"1111111120240315121500", "Subject", "Roe", "Richard", "P-4/2024/03/15-WWW"},
};

ExpectDialog<PasswordProtectionDlg> Password(int answer)
{
    return ExpectDialog<PasswordProtectionDlg>([answer](PasswordProtectionDlg* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Password Protection");
        return answer;
    });
}

class SavedRecordsPage : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        IncidentCacheReader cache;
        for (const Record& r : kRecords)
            SaveRecord(cache, *codes, r.name, r.type, r.surname, r.forename, r.id);
    }
    void open()
    {
        frame = new Frame(nullptr, "en");
        frame->Show();
        frame->switchToPane(Frame::openManagedEvents);
        list = frame->getOpenSavedList();
        ASSERT_NE(list, nullptr);
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    void select(std::initializer_list<long> rows)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->Select(row, false);
        for (long row : rows)
            list->Select(row);
    }
    // The first column of every row.
    std::vector<wxString> rowTypes() const
    {
        std::vector<wxString> types;
        for (long row = 0; row < list->GetItemCount(); ++row)
            types.push_back(list->GetItemText(row, 0));
        return types;
    }
    bool anyFileOf(const wxString& name) const
    {
        for (const char* extension : {"header", "hea", "dat", "evt", "au"})
            if (Exists(RecordFile(name, extension)))
                return true;
        return false;
    }

    wxListView* list = nullptr;
};

} // namespace

// One row per cache line, in cache order: the numbered type, the patient ID,
// the event date and the patient's forename and surname.
TEST_F(SavedRecordsPage, ListShowsTheCache)
{
    open();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(rowTypes(), (std::vector<wxString>{"Subject0001", "Subject0002", "Training0001", "Subject0003"}));
    EXPECT_EQ(list->GetItemText(1, 1), "P-2");
    EXPECT_EQ(list->GetItemText(1, 2), "12 Mar 2024 10:30:00 CET");
    EXPECT_EQ(list->GetItemText(1, 3), "Anna Maria Muster");
    EXPECT_EQ(list->GetItemText(2, 3), " ");
    // A column grows for a long text rather than cut it.
    EXPECT_GE(list->GetColumnWidth(1), ListColumns::cellWidth(*list, kRecords[3].id));
    EXPECT_TRUE(frame->FindWindow(Frame::ID_Delete_Button)->IsEnabled());

    // A record of the list loads for the trace dialog; one whose files are
    // gone gives nothing.
    std::unique_ptr<Incident> incident = frame->loadSavedRecord(0);
    ASSERT_NE(incident, nullptr);
    EXPECT_EQ(incident->recName(), kRecords[0].name);
    EXPECT_EQ(incident->ecgMemory().GetDataLen(), 2000u);
    EXPECT_EQ(incident->evtArray().size(), 3u);
    EXPECT_TRUE(wxFileName::FileExists(incident->ecgCacheFileName())) << "filtered for the trace";
    ASSERT_TRUE(wxRemoveFile(RecordFile(kRecords[1].name, "dat")));
    EXPECT_EQ(frame->loadSavedRecord(1), nullptr);
    EXPECT_EQ(frame->loadSavedRecord(4), nullptr);
}

// Deleting several records removes their lines and all their files; a
// record without its header file and a file that cannot be deleted are
// named; the list shows what is left, in cache order.
TEST_F(SavedRecordsPage, DeleteSeveralNamesWhatCouldNotBeDeleted)
{
    // Record 2 has lost its header; record 3's signal file cannot be deleted
    // (a folder in its place, which not even root can unlink).
    ASSERT_TRUE(wxRemoveFile(RecordFile(kRecords[2].name, "header")));
    const wxString stuck = RecordFile(kRecords[3].name, "dat");
    ASSERT_TRUE(wxRemoveFile(stuck));
    ASSERT_TRUE(env.dir().write(stuck + "/inside", "x"));
    wxFileName stuckFull(stuck);
    stuckFull.MakeAbsolute();
    open();

    select({0, 2, 3});
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(wxID_OK),
                  ExpectBox("Information", wxICON_WARNING,
                            {"Not every file of the selected records could be deleted.",
                             "These files could not be deleted:\n    " + stuckFull.GetFullPath(),
                             "No header file was found for these records:\n    Training0001"}));

    EXPECT_EQ(rowTypes(), (std::vector<wxString>{"Subject0002"}));
    EXPECT_FALSE(anyFileOf(kRecords[0].name));
    EXPECT_FALSE(anyFileOf(kRecords[2].name));
    EXPECT_FALSE(Exists(RecordFile(kRecords[3].name, "header")));
    EXPECT_FALSE(Exists(RecordFile(kRecords[3].name, "evt")));
    EXPECT_TRUE(anyFileOf(kRecords[1].name));
    const std::string log = env.dir().read("logFile.txt");
    EXPECT_NE(log.find(std::string("Warning: Couldn't find expected header file: ") + kRecords[2].name),
              std::string::npos)
        << log;

    // The cache files say the same: only the second record, and the type
    // Training, whose last record went, is forgotten.
    frame->Destroy();
    frame = nullptr;
    IncidentCacheReader cache;
    ASSERT_EQ(cache.getDBLines().size(), 1u);
    EXPECT_EQ(cache.getDBLines()[0].getName(), kRecords[1].name);
    EXPECT_EQ(cache.getNextTypeNumber("Training"), "");
}

// A clean delete says so; without a selection, or without the password,
// nothing is deleted.
TEST_F(SavedRecordsPage, DeleteNeedsASelectionAndThePassword)
{
    open();
    select({});
    wxTEST_DIALOG(click(Frame::ID_Delete_Button),
                  ExpectBox("No Record(s) selected", wxICON_INFORMATION,
                            {"Delete Warning, Please select record(s) to delete"}));

    select({1});
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(wxID_CANCEL));
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_TRUE(anyFileOf(kRecords[1].name));

    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(wxID_OK),
                  ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
    EXPECT_EQ(rowTypes(), (std::vector<wxString>{"Subject0001", "Training0001", "Subject0003"}));
    EXPECT_FALSE(anyFileOf(kRecords[1].name));
}

// A record name in the cache that reaches out of the repository deletes
// nothing outside it.
TEST_F(SavedRecordsPage, DeleteStaysInsideTheRepository)
{
    const std::string line = "\"../victim\"\t\"Subject0004\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\n";
    ASSERT_TRUE(env.dir().write("cache.db", env.dir().read("cache.db") + line));
    ASSERT_TRUE(env.dir().write("cache.index", "Subject\t4\nTraining\t1\n"));
    ASSERT_TRUE(env.dir().write("victim.dat", "not a record's"));
    open();
    ASSERT_EQ(list->GetItemCount(), 5);
    select({4});
    // Nothing failed: the box says so, and names the record without a header.
    wxString told;
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(wxID_OK),
                  ExpectBox("Information", wxICON_INFORMATION,
                            {"Deletion successful", "No header file was found for these records:\n    Subject0004"},
                            &told));
    EXPECT_EQ(told.find("Not every file"), wxString::npos) << told;
    EXPECT_EQ(env.dir().read("victim.dat"), "not a record's");
    EXPECT_EQ(list->GetItemCount(), 4);
}
