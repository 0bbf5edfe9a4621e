// Saving an incident as a record the way the trace dialog's Save does: the
// save dialog, the record files, the cache line and the cache files. A record
// counts as saved only when all were written; otherwise nothing is left of it
// but what lets the user try again.
#include <gtest/gtest.h>

#include <memory>

#include <wx/filename.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "IncidentCacheReader.h"
#include "PrefsDialogTesting.h"
#include "RecordCacheAccess.h"
#include "RecordSaveFlow.h"
#include "RecordTesting.h"
#include "SaveDlg.h"

namespace {

const char* const kName = "3141592620240312093000";
const char* const kDate = "12 Mar 2024 10:30:00 CET";

// The save dialog, filled in and saved (or cancelled).
ExpectDialog<SaveDlg> Details(const wxString& surname, int answer = wxID_OK)
{
    return ExpectDialog<SaveDlg>([surname, answer](SaveDlg* dialog) {
        EXPECT_EQ(dialog->getDateTimeTxt()->GetValue(), kDate);
        if (answer != wxID_OK)
            return answer;
        dialog->getSurnameTxt()->SetValue(surname);
        dialog->getFornameTxt()->SetValue("Jane");
        dialog->getIdTxt()->SetValue("ID 7");
        Click(dialog, SaveDlg::ID_Save_Btn);
        return dialog->GetReturnCode() == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
    });
}

ExpectBox Saved()
{
    return ExpectBox("Save Status", wxICON_INFORMATION, {"Event successfully saved"});
}

ExpectBox NotSaved(const wxString& reason)
{
    return ExpectBox("Save Status", wxICON_WARNING, {"Event NOT saved", reason});
}

class RecordSaving : public ::testing::Test {
protected:
    void SetUp() override
    {
        codes = std::make_unique<VeyEventConfig>(dir.file("VeyOptions/en_veyoptions.conf"));
        ASSERT_TRUE(codes->didInitialise());
    }
    std::unique_ptr<IncidentCacheReader> openCache()
    {
        return std::make_unique<IncidentCacheReader>();
    }
    bool recordFilesExist(const wxString& name) const
    {
        return Exists(RecordFile(name, "header")) || Exists(RecordFile(name, "dat")) ||
               Exists(RecordFile(name, "evt"));
    }

    TestWorkDir dir;
    std::unique_ptr<VeyEventConfig> codes;
};

} // namespace

// Save writes the files, the line and the cache files; the record reads back
// and a second save of it is refused before anything is asked.
TEST_F(RecordSaving, SavesFilesAndCacheLine)
{
    auto cache = openCache();
    auto incident = MakeIncident(*codes, kName, 3000, true, 500);
    RecordSaveFlow flow(nullptr, *cache);
    RecordSaveFlow::Result result;
    wxTEST_DIALOG(result = flow.save(*incident, kDate, "31415926"), Details("Doe Smith"), Saved());
    ASSERT_EQ(result.status, RecordSaveFlow::SAVED);
    ASSERT_TRUE(result.line.has_value());
    EXPECT_EQ(result.line->getRecType(), "Subject0001");
    for (const char* extension : {"header", "dat", "evt", "au"})
        EXPECT_TRUE(Exists(RecordFile(kName, extension))) << extension;

    // The cache files hold the line: a new reader finds it.
    cache.reset();
    cache = openCache();
    ASSERT_EQ(cache->getDBLines().size(), 1u);
    const CacheDBLineEntry& line = cache->getDBLines()[0];
    EXPECT_EQ(line.getName(), kName);
    EXPECT_EQ(line.getRecType(), "Subject0001");
    EXPECT_EQ(line.getSurname(), "Doe Smith");
    EXPECT_EQ(line.getForename(), "Jane");
    EXPECT_EQ(line.getID(), "ID 7");
    EXPECT_EQ(line.getDate(), kDate);
    EXPECT_EQ(line.getBatSerNo(), "31415926");
    Incident loaded(*codes, kName);
    EXPECT_EQ(loaded.loadFromRepository(kName), 1);
    EXPECT_EQ(loaded.ecgMemory().GetDataLen(), 3000u);

    RecordSaveFlow again(nullptr, *cache);
    wxTEST_DIALOG(result = again.save(*incident, kDate, "31415926"),
                  ExpectBox("Error", wxICON_ERROR,
                            {wxString("The record ") + kName + " already exists. Save operation has been aborted"}));
    EXPECT_EQ(result.status, RecordSaveFlow::REFUSED);
    EXPECT_EQ(cache->getDBLines().size(), 1u);
}

// Cancelling the save dialog writes nothing.
TEST_F(RecordSaving, CancelWritesNothing)
{
    auto cache = openCache();
    auto incident = MakeIncident(*codes, kName);
    RecordSaveFlow::Result result;
    wxTEST_DIALOG(result = RecordSaveFlow(nullptr, *cache).save(*incident, kDate, ""), Details("", wxID_CANCEL));
    EXPECT_EQ(result.status, RecordSaveFlow::CANCELLED);
    EXPECT_FALSE(recordFilesExist(kName));
    EXPECT_TRUE(cache->getDBLines().empty());
    EXPECT_EQ(dir.read("cache.db"), "");
}

// Record files that cannot be written: no cache line, "Event NOT saved",
// and once the cause is gone the same incident saves.
TEST_F(RecordSaving, FailedSaveAddsNoLineAndCanBeRepeated)
{
    auto cache = openCache();
    auto incident = MakeIncident(*codes, kName);
    // A file where the repository folder should be.
    ASSERT_TRUE(dir.write("Repository", "not a folder"));
    RecordSaveFlow flow(nullptr, *cache);
    RecordSaveFlow::Result result;
    wxTEST_DIALOG(result = flow.save(*incident, kDate, ""), Details("Doe"),
                  NotSaved("could not be written to the folder \"Repository\""));
    EXPECT_EQ(result.status, RecordSaveFlow::NOT_SAVED);
    EXPECT_FALSE(result.line.has_value());
    EXPECT_TRUE(cache->getDBLines().empty());
    EXPECT_EQ(cache->getNextTypeNumber("Subject"), "Subject0001");
    EXPECT_EQ(dir.read("cache.db"), "");

    ASSERT_TRUE(wxRemoveFile(dir.file("Repository")));
    wxTEST_DIALOG(result = flow.save(*incident, kDate, ""), Details("Doe"), Saved());
    EXPECT_EQ(result.status, RecordSaveFlow::SAVED);
    EXPECT_EQ(cache->indexOf(kName), 0);
}

// Cache files that cannot be written: the record files just written are
// deleted again and the line taken back, the recording kept for the next
// attempt, and the user's new record type is still offered.
TEST_F(RecordSaving, UnwritableCacheUndoesTheSave)
{
    auto cache = openCache();
    ASSERT_TRUE(cache->addNewRecordTypeName("Training"));
    ASSERT_EQ(cache->flushToFiles(), 1);
    auto incident = MakeIncident(*codes, kName, 2000, false, 400);
    // A folder where cache.db is replaced: the rename onto it fails, also for root.
    ASSERT_TRUE(wxRemoveFile(dir.file("cache.db")));
    ASSERT_TRUE(dir.write("cache.db/keep", "x"));

    RecordSaveFlow flow(nullptr, *cache);
    RecordSaveFlow::Result result;
    auto chooseTraining = ExpectDialog<SaveDlg>([](SaveDlg* dialog) {
        dialog->getRecordTypeCombo()->SetStringSelection("Training");
        Click(dialog, SaveDlg::ID_Save_Btn);
        return wxID_OK;
    });
    // The list is read again before the save: a list that cannot be read
    // stops it before any file is written (the journal loops of the
    // repository tests cover a list that fails when written).
    wxTEST_DIALOG(result = flow.save(*incident, kDate, ""), chooseTraining,
                  NotSaved("The list of saved records could not be read again.\nPlease check"));
    EXPECT_EQ(result.status, RecordSaveFlow::NOT_SAVED);
    EXPECT_FALSE(recordFilesExist(kName));
    EXPECT_TRUE(wxFileExists(incident->auCacheFileName())) << "the recording is kept for the next attempt";
    EXPECT_EQ(cache->indexOf(kName), -1);
    EXPECT_FALSE(cache->getNextTypeNumber("Training").empty());

    ASSERT_TRUE(wxFileName::Rmdir(dir.file("cache.db"), wxPATH_RMDIR_RECURSIVE));
    wxTEST_DIALOG(result = flow.save(*incident, kDate, ""), Details("Doe"), Saved());
    ASSERT_EQ(result.status, RecordSaveFlow::SAVED);
    Incident loaded(*codes, kName);
    EXPECT_EQ(loaded.loadFromRepository(kName), 1) << "saved with its recording";
    cache.reset();
    EXPECT_EQ(openCache()->indexOf(kName), 0);
}

// A cache whose files could not be read is never written: Save is refused
// before anything is asked or written.
TEST_F(RecordSaving, ReadOnlyCacheRefuses)
{
    ASSERT_TRUE(dir.write("cache.db/keep", "x")); // exists, cannot be read
    auto cache = openCache();
    ASSERT_TRUE(RecordCacheAccess::isReadOnly(*cache)) << "a cache file that cannot be read makes the cache read-only";
    auto incident = MakeIncident(*codes, kName);
    RecordSaveFlow::Result result;
    wxTEST_DIALOG(result = RecordSaveFlow(nullptr, *cache).save(*incident, kDate, ""),
                  NotSaved("No record can be saved or deleted"));
    EXPECT_EQ(result.status, RecordSaveFlow::REFUSED);
    EXPECT_FALSE(recordFilesExist(kName));
}

// Another Corda ZOR holds the working folder's lock for longer than a save
// waits: the save is refused with a clear message, and nothing is written or
// lost; once it is free the save succeeds.
TEST_F(RecordSaving, BusyWorkingFolderRefusesAndLosesNothing)
{
    auto cache = openCache();
    auto incident = MakeIncident(*codes, kName);
    // A second process (util-linux's flock) holds the lock for 8 s.
    FILE* holder = ::popen("exec flock -x cache.lock -c 'echo held; sleep 8'", "r");
    ASSERT_NE(holder, nullptr);
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, holder), nullptr);
    RecordSaveFlow::Result result;
    wxTEST_DIALOG(result = RecordSaveFlow(nullptr, *cache).save(*incident, kDate, ""), Details("Doe"),
                  NotSaved("Another Corda ZOR window is changing the saved records"));
    EXPECT_EQ(result.status, RecordSaveFlow::NOT_SAVED);
    EXPECT_FALSE(recordFilesExist(kName));
    EXPECT_FALSE(Exists("cache.journal"));
    ::pclose(holder);
    wxTEST_DIALOG(result = RecordSaveFlow(nullptr, *cache).save(*incident, kDate, ""), Details("Doe"), Saved());
    EXPECT_EQ(result.status, RecordSaveFlow::SAVED);
    EXPECT_TRUE(Exists(RecordFile(kName, "header")));
}

// Another window saved a record of the same type while the save dialog was
// open: both keep their records, under different numbers.
TEST_F(RecordSaving, AnotherWindowsRecordKeepsItsNumber)
{
    auto mine = openCache();
    auto theirs = openCache();
    auto incident = MakeIncident(*codes, kName);
    const wxString other = SaveRecord(*theirs, *codes, "OTHER1", "Subject", "Roe", "Jim", "ID 9");
    ASSERT_EQ(other, "Subject0001");
    RecordSaveFlow::Result result;
    wxTEST_DIALOG(result = RecordSaveFlow(nullptr, *mine).save(*incident, kDate, ""), Details("Doe"), Saved());
    ASSERT_EQ(result.status, RecordSaveFlow::SAVED);
    EXPECT_EQ(result.line->getRecType(), "Subject0002");
    IncidentCacheReader after;
    ASSERT_EQ(after.getDBLines().size(), 2u);
    EXPECT_GE(after.indexOf("OTHER1"), 0);
    EXPECT_GE(after.indexOf(kName), 0);
}
