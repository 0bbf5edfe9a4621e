// Export in the real main window: the trace dialog's Export of a saved record
// and the saved records page's Export Files of several records, answered
// through the format dialog and the file and folder choosers; the files are
// read back by other readers (tests/export/read_export.py). Also a folder
// that cannot be written and a file the user does not want replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include "ExportDlg.h"
#include "ExportReading.h"
#include "CatalogueWindowTest.h"
#include "PrefsDialogTesting.h"
#include "RecordTesting.h"
#include "TraceDlg.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

ExpectDialog<ExportDlg> Format(ExportFormat format)
{
    return ExpectDialog<ExportDlg>([format](ExportDlg* dialog) {
        dialog->setFormat(format);
        return int(wxID_OK);
    });
}

ExpectDialog<wxFileDialog> ChooseFile(const wxString& path)
{
    return ExpectDialog<wxFileDialog>([path](wxFileDialog* dialog) {
        dialog->SetPath(path);
        return int(wxID_OK);
    });
}

// GTK's folder chooser gives its path only once the user accepted it; the
// test sets what accepting would.
struct DirDialogAccess : wxDirDialog {
    static void Accept(wxDirDialog* dialog, const wxString& path) { static_cast<DirDialogAccess*>(dialog)->m_path = path; }
};

ExpectDialog<wxDirDialog> ChooseFolder(const wxString& path)
{
    return ExpectDialog<wxDirDialog>([path](wxDirDialog* dialog) {
        DirDialogAccess::Accept(dialog, path);
        return int(wxID_OK);
    });
}

// Records in cache order: with ICG and a name outside ASCII, and ECG only.
const struct {
    const char* name;
    bool icg;
    const char* surname;
    const char* forename;
} kRecords[] = {
    {"PAD12345678120315093005", true, "Müller", "Jörg"},
    {"PAD12345678130315101500", false, "Doe", "Jane"},
};

class ExportWiring : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        IncidentCacheReader cache;
        cache.addNewRecordTypeName("Subject");
        for (const auto& r : kRecords) {
            ASSERT_GE(MakeIncident(*codes, r.name, 3000, r.icg)->saveToRepository(r.name), 0);
            ASSERT_EQ(cache.addRecord(CacheDBLineEntry(r.name, cache.getNextTypeNumber("Subject"), "12 Mar 2015",
                                                       wxString::FromUTF8(r.surname), wxString::FromUTF8(r.forename),
                                                       "01/02/1960", "P-7", "31415926")),
                      IncidentCacheReader::ADD_OK);
        }
        ASSERT_EQ(cache.flushToFiles(), 1);
        ASSERT_TRUE(wxFileName::Mkdir(env.dir().file("out"), 0700));
        frame = new Frame(nullptr, "en");
        frame->Show();
        frame->switchToPane(Frame::openManagedEvents);
        list = frame->getOpenSavedList();
        ASSERT_EQ(list->GetItemCount(), 2);
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    // View on the first record; in its trace dialog, act.
    void inTrace(const std::function<void(TraceDlg*)>& act)
    {
        list->Select(0);
        wxTEST_DIALOG(click(Frame::ID_View_Event_Button), ExpectDialog<TraceDlg>([&](TraceDlg* dlg) {
                          act(dlg);
                          return int(wxID_CANCEL);
                      }));
    }
    wxString out(const wxString& name) const { return env.dir().file("out/" + name); }

    wxListView* list = nullptr;
};

} // namespace

// The trace dialog exports the record it shows with its patient: the chosen
// name gets the extension, the ICG comes along, the name becomes ASCII.
TEST_F(ExportWiring, TraceDialogExportsItsRecord)
{
    inTrace([&](TraceDlg* dlg) {
        wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Export_Button), Format(ExportFormat::Edf), ChooseFile(out("mine")),
                    ExpectBox("Export", wxICON_INFORMATION, {"exported to", "mine.edf"}));
    });
    const ReadBack back = ReadExport("edf", out("mine.edf"));
    ASSERT_TRUE(back.ok) << back.output;
    EXPECT_EQ(back.fields.at("patient"), "P-7 X 01-FEB-1960 Muller,_Jorg");
    ASSERT_EQ(back.signals.size(), 2u);
    EXPECT_EQ(back.signals[1].substr(0, 8), "ICG|Ohm|");
}

// A folder that cannot be written: a clear message and no file at all.
TEST_F(ExportWiring, UnwritableFolderIsReported)
{
    ASSERT_TRUE(env.dir().write("out/plain", "x"));
    inTrace([&](TraceDlg* dlg) {
        wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Export_Button), Format(ExportFormat::Csv), ChooseFile(out("plain/events.csv")),
                    ExpectBox("Export", wxICON_ERROR, {"The event was not exported.", "could not be created"}));
    });
    EXPECT_EQ(env.dir().read("out/plain"), "x");
}

// A file the user does not want replaced stays as it was.
TEST_F(ExportWiring, ExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(env.dir().write("out/PAD12345678120315093005.csv", "mine"));
    inTrace([&](TraceDlg* dlg) {
        wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Export_Button), Format(ExportFormat::Wfdb), ChooseFile(out("PAD12345678120315093005.hea")),
                    wxExpectModal<wxGenericMessageDialog>(wxNO).Describe("the question whether to replace"));
    });
    EXPECT_EQ(env.dir().read("out/PAD12345678120315093005.csv"), "mine");
    EXPECT_FALSE(Exists(out("PAD12345678120315093005.hea")));
}

// Export Files writes every selected record into the chosen folder, named by
// its record name, and says how many.
TEST_F(ExportWiring, SavedRecordsPageExportsSeveralRecords)
{
    list->Select(0);
    list->Select(1);
    wxTEST_DIALOG(click(Frame::ID_Export_Files_Button), Format(ExportFormat::Wfdb), ChooseFolder(out("")),
                  ExpectBox("Export", wxICON_INFORMATION, {"2 records were exported"}));
    for (const auto& r : kRecords) {
        SCOPED_TRACE(r.name);
        const ReadBack back = ReadExport("wfdb", env.dir().file("out"), r.name);
        ASSERT_TRUE(back.ok) << back.output;
        EXPECT_EQ(back.signals.size(), r.icg ? 2u : 1u);
        ASSERT_FALSE(back.ownValues.empty());
        EXPECT_EQ(back.ownValues[0].size(), 3000u);
        EXPECT_TRUE(ReadExport("csv", out(wxString(r.name) + ".csv")).ok);
    }

    // A record whose files are gone is named; the others are still exported.
    ASSERT_TRUE(wxRemoveFile(RecordFile(kRecords[1].name, "dat")));
    wxTEST_DIALOG(click(Frame::ID_Export_Files_Button), Format(ExportFormat::Edf), ChooseFolder(out("")),
                  ExpectBox("Export", wxICON_WARNING,
                            {"1 record was exported", "Subject0002: its files in the folder \"Repository\""}));
    EXPECT_TRUE(ReadExport("edf", out(wxString(kRecords[0].name) + ".edf")).ok);
    EXPECT_FALSE(Exists(out(wxString(kRecords[1].name) + ".edf")));
}

// An export killed in the chosen folder left half a record there (its signal
// file replaced, the older one moved aside, the journal of the set) and a
// temporary with the patient's name: the next export clears them before it
// asks, so the older record is whole again, nothing hidden remains and the
// question names only the record's own files.
TEST_F(ExportWiring, LeftoversOfAKilledExportGoBeforeTheQuestion)
{
    const std::string r = kRecords[0].name;
    const std::vector<std::pair<std::string, std::string>> left = {
        {r + ".hea", "old header"},
        {r + ".csv", "old events"},
        {r + ".dat", "half of a new export"},
        {"." + r + ".dat.corda-old-Ab12Cd", "old signals"},
        {"." + r + ".hea.corda-set-Ab12Cd", "replace " + r + ".dat\nreplace " + r + ".csv\nreplace " + r + ".hea\nend\n"},
        {"." + r + ".csv.corda-new-Xy34Zw", "Müller, Jörg"},
    };
    for (const auto& file : left)
        ASSERT_TRUE(env.dir().write("out/" + file.first, file.second));
    wxString question;
    list->Select(0);
    wxTEST_DIALOG(click(Frame::ID_Export_Files_Button), Format(ExportFormat::Wfdb), ChooseFolder(out("")),
                  ExpectDialog<wxGenericMessageDialog>([&](wxGenericMessageDialog* box) {
                      question = box->GetMessage();
                      return int(wxID_NO);
                  }));
    EXPECT_EQ(env.dir().read("out/" + r + ".dat"), "old signals");
    EXPECT_EQ(env.dir().read("out/" + r + ".csv"), "old events");
    EXPECT_EQ(env.dir().read("out/" + r + ".hea"), "old header");
    wxArrayString names;
    wxDir::GetAllFiles(out(""), &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(names.size(), 3u) << "nothing hidden is left";
    for (const char* ext : {".dat", ".csv", ".hea"})
        EXPECT_TRUE(question.Contains(r + ext)) << question;
    EXPECT_FALSE(question.Contains("corda")) << question;
}
