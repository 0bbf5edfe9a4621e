// The saved records list follows the record cache after a change, in the real
// main window: a delete and an import draw again only the rows that changed,
// the list shows the cache line for line afterwards, the selection stays with
// its records, and records another window saved appear at the next change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include "CacheTransaction.h"
#include "PasswordProtectionDlg.h"
#include "CatalogueWindowTest.h"
#include "PrefsDialogTesting.h"
#include "RecordTesting.h"
#include "SavedRecordsList.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

const int Records = 40;

wxString recordName(int i)
{
    return wxString::Format("PAD3141592601%02d24%02d%02d00", 1 + i % 12, i % 24, i % 60);
}

ExpectDialog<PasswordProtectionDlg> Password()
{
    return ExpectDialog<PasswordProtectionDlg>([](PasswordProtectionDlg*) { return int(wxID_OK); });
}

ExpectDialog<wxFileDialog> ChooseFile(const wxString& path)
{
    return ExpectDialog<wxFileDialog>([path](wxFileDialog* dialog) {
        dialog->SetPath(path);
        return int(wxID_OK);
    });
}

class SavedRecordsUpdate : public CatalogueWindowTest {
protected:
    // Records 0 .. Records-1 listed in the cache; their files exist only for
    // those in withFiles (a delete names the others as without a header).
    void listRecords(std::initializer_list<int> withFiles = {})
    {
        for (const char* file : {"cache.db", "cache.index"}) {
            if (wxFileName::FileExists(env.dir().file(file))) {
                ASSERT_TRUE(wxRemoveFile(env.dir().file(file)));
            }
        }
        IncidentCacheReader cache;
        for (int i = 0; i < Records; ++i) {
            bool files = false;
            for (int f : withFiles)
                files = files || f == i;
            if (files) {
                SaveRecord(cache, *codes, recordName(i), "Subject", "Doe", "Jane", wxString::Format("P-%d", i));
                continue;
            }
            ASSERT_EQ(cache.addRecord(CacheDBLineEntry(recordName(i), cache.getNextTypeNumber("Subject"), "", "Roe",
                                                       "Rita", "", wxString::Format("P-%d", i), "")),
                      IncidentCacheReader::ADD_OK);
        }
        ASSERT_EQ(cache.flushToFiles(), 1);
    }
    void open()
    {
        frame = new Frame(nullptr, "en");
        frame->Show();
        frame->switchToPane(Frame::openManagedEvents);
        list = dynamic_cast<SavedRecordsList*>(frame->getOpenSavedList());
        ASSERT_NE(list, nullptr);
        wxTheApp->Yield();
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    void select(const std::vector<long>& rows)
    {
        list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (long row : rows)
            list->Select(row);
    }
    std::vector<long> selected() const
    {
        std::vector<long> rows;
        for (long row = list->GetFirstSelected(); row != -1; row = list->GetNextSelected(row))
            rows.push_back(row);
        return rows;
    }
    // Every row shows its cache line, and there are as many rows as lines.
    void expectListMatchesCache() const
    {
        const ArrayOfCacheDBLineEntrys& lines = frame->getCacheDB()->getDBLines();
        ASSERT_EQ(size_t(list->GetItemCount()), lines.size());
        for (size_t row = 0; row < lines.size(); ++row) {
            EXPECT_EQ(list->GetItemText(long(row), 0), lines[row].getRecType()) << row;
            EXPECT_EQ(list->GetItemText(long(row), 1), lines[row].getID()) << row;
            EXPECT_EQ(list->GetItemText(long(row), 3), lines[row].getForename() + " " + lines[row].getSurname())
                << row;
        }
    }
    // The record names of the rows, in order.
    std::vector<wxString> rowNames() const
    {
        std::vector<wxString> names;
        for (const CacheDBLineEntry& line : frame->getCacheDB()->getDBLines())
            names.push_back(line.getName());
        return names;
    }

    SavedRecordsList* list = nullptr;
};

} // namespace

// A delete draws again the rows from the first deleted one to the old end of
// the list (those that moved up, and those no longer there), never the rows
// before it; the list then shows the cache line for line.
TEST_F(SavedRecordsUpdate, DeleteRedrawsOnlyTheRowsThatChanged)
{
    struct Case {
        std::vector<long> deleted;
        long first, last;
    };
    const Case cases[] = {
        {{Records - 1}, Records - 1, Records - 1}, // the last row: only it
        {{10}, 10, Records - 1},                   // one inside: it and the rows below
        {{5, 20, 21}, 5, Records - 1},             // several apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first deleted row " << c.deleted.front());
        listRecords();
        open();
        ASSERT_EQ(list->GetItemCount(), Records);
        std::vector<wxString> kept = rowNames();
        for (auto row = c.deleted.rbegin(); row != c.deleted.rend(); ++row)
            kept.erase(kept.begin() + *row);

        select(c.deleted);
        wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(),
                      ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
        EXPECT_EQ(list->firstUpdatedRow(), c.first);
        EXPECT_EQ(list->lastUpdatedRow(), c.last);
        EXPECT_EQ(rowNames(), kept);
        expectListMatchesCache();
        EXPECT_TRUE(selected().empty());
        frame->Destroy();
        frame = nullptr;
        wxTheApp->ProcessPendingEvents();
    }
}

// Export two records, delete them, import them again: the import adds their
// rows at the end, draws only those, and a record selected meanwhile stays
// selected.
TEST_F(SavedRecordsUpdate, ImportAddsItsRows)
{
    listRecords({3, 4});
    open();
    const wxString archive = env.dir().file("two.zor");
    select({3, 4});
    wxTEST_DIALOG(click(Frame::ID_Export_Button), ChooseFile(archive),
                  ExpectBox("Export", wxICON_INFORMATION, {"2 records were exported"}));
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(),
                  ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
    ASSERT_EQ(list->GetItemCount(), Records - 2);

    select({7});
    wxTEST_DIALOG(click(Frame::ID_Import_Button), ChooseFile(archive),
                  ExpectBox("Success", wxICON_INFORMATION, {}));
    ASSERT_EQ(list->GetItemCount(), Records);
    EXPECT_EQ(list->firstUpdatedRow(), Records - 2);
    EXPECT_EQ(list->lastUpdatedRow(), Records - 1);
    EXPECT_EQ(rowNames()[Records - 2], recordName(3));
    EXPECT_EQ(rowNames()[Records - 1], recordName(4));
    expectListMatchesCache();
    EXPECT_EQ(selected(), (std::vector<long>{7}));
}

// Records another window saved or deleted reach this window's cache when it
// next changes the records (the cache is read again under the folder's
// lock): the list then shows them, and the selection and the focused row
// stay with their records, wherever those moved.
TEST_F(SavedRecordsUpdate, AnotherWindowsRecordsAppearAtTheNextChange)
{
    listRecords({3});
    open();
    const wxString archive = env.dir().file("three.zor");
    select({3});
    wxTEST_DIALOG(click(Frame::ID_Export_Button), ChooseFile(archive),
                  ExpectBox("Export", wxICON_INFORMATION, {"1 record was exported"}));
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(),
                  ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
    ASSERT_EQ(list->GetItemCount(), Records - 1);

    // The other window adds three records and deletes the first.
    {
        IncidentCacheReader other;
        CacheTransaction change(other);
        ASSERT_TRUE(change.ok());
        for (int i = Records; i < Records + 3; ++i)
            ASSERT_EQ(other.addRecord(CacheDBLineEntry(recordName(i), other.getNextTypeNumber("Subject"), "", "Poe",
                                                       "Ed", "", "OTHER", "")),
                      IncidentCacheReader::ADD_OK);
        ASSERT_TRUE(other.deleteEntry(recordName(0)));
        ASSERT_TRUE(change.commit());
    }
    EXPECT_EQ(list->GetItemCount(), Records - 1) << "not before a change";

    // Rows 6 and 20 show records 7 and 21; this window's next change is an import.
    select({6, 20});
    list->Focus(20);
    wxTEST_DIALOG(click(Frame::ID_Import_Button), ChooseFile(archive),
                  ExpectBox("Success", wxICON_INFORMATION, {}));
    ASSERT_EQ(list->GetItemCount(), Records - 1 - 1 + 3 + 1);
    expectListMatchesCache();
    for (long row = Records - 2; row < Records + 1; ++row)
        EXPECT_EQ(list->GetItemText(row, 1), "OTHER") << row;
    EXPECT_EQ(rowNames().back(), recordName(3));
    EXPECT_EQ(list->firstUpdatedRow(), 0);
    EXPECT_EQ(selected(), (std::vector<long>{5, 19}));
    EXPECT_EQ(list->GetFocusedItem(), 19);
}

namespace {

struct ToolRun {
    int status = -1;
    std::string output; // stdout and stderr together
};

// corda-zor-cli in the folder, as a user at a terminal next to the window would run it.
ToolRun runTool(const wxString& folder, const std::string& args)
{
    const std::string command = "cd '" + folder.ToStdString() + "' && '" CORDA_CLI "' " + args + " 2>&1";
    ToolRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

} // namespace

// The window and the command-line tool change one working folder: the one
// that finds the other busy waits, says so and changes nothing; each keeps
// the other's records, and closing the window loses none of the tool's.
TEST_F(SavedRecordsUpdate, WindowAndToolLoseNothing)
{
    listRecords({3, 4});
    open();
    const wxString folder = wxFileName::GetCwd();
    const wxString archive = env.dir().file("four.zor");
    select({4});
    wxTEST_DIALOG(click(Frame::ID_Export_Button), ChooseFile(archive),
                  ExpectBox("Export", wxICON_INFORMATION, {"1 record was exported"}));
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(),
                  ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
    ASSERT_EQ(list->GetItemCount(), Records - 1);

    {
        // The window in the middle of a change: the tool waits, then gives up.
        CacheTransaction busy(*frame->getCacheDB());
        ASSERT_TRUE(busy.ok());
        const ToolRun waited = runTool(folder, "records import '" + archive.ToStdString() + "'");
        EXPECT_EQ(waited.status, 1) << waited.output;
        EXPECT_NE(waited.output.find("Nothing has been changed"), std::string::npos) << waited.output;
    }
    const ToolRun imported = runTool(folder, "records import '" + archive.ToStdString() + "'");
    ASSERT_EQ(imported.status, 0) << imported.output;

    // The window's next change keeps the tool's record and lists it.
    const auto rowOf = [this](int record) {
        const std::vector<wxString> names = rowNames();
        return long(std::find(names.begin(), names.end(), recordName(record)) - names.begin());
    };
    select({rowOf(5)});
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(),
                  ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
    expectListMatchesCache();
    EXPECT_LT(rowOf(4), list->GetItemCount());
    EXPECT_EQ(rowOf(5), list->GetItemCount());

    // The tool brings record 3 back while the window, which deleted it, is
    // still open; then the window closes.
    const wxString three = env.dir().file("three.zor");
    select({rowOf(3)});
    wxTEST_DIALOG(click(Frame::ID_Export_Button), ChooseFile(three),
                  ExpectBox("Export", wxICON_INFORMATION, {"1 record was exported"}));
    wxTEST_DIALOG(click(Frame::ID_Delete_Button), Password(),
                  ExpectBox("Information", wxICON_INFORMATION, {"Deletion successful"}));
    const ToolRun back = runTool(folder, "records import '" + three.ToStdString() + "'");
    ASSERT_EQ(back.status, 0) << back.output;
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessPendingEvents();
    const ToolRun listed = runTool(folder, "records list --json");
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find(recordName(4).ToStdString()), std::string::npos);
    EXPECT_EQ(listed.output.find(recordName(5).ToStdString()), std::string::npos);
    EXPECT_NE(listed.output.find(recordName(3).ToStdString()), std::string::npos);
}
