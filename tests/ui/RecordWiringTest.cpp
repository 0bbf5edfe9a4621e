// From a PAD incident to a saved record and back, in the real main window
// with the emulated demo PAD: Save in the trace dialog opened from the PAD
// list, View on the saved records page, and Export, Delete and Import of the
// record.
#include <sys/stat.h>

#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "PadWindowFixture.h"
#include "CacheDBLineEntry.h"
#include "Incident.h"
#include "PADController.h"
#include "SaveDlg.h"
#include "TraceDlg.h"
#include "WFDBWrapper.h"

namespace {

// The save dialog, filled in with the patient's details and saved.
ExpectDialog<SaveDlg> PatientDetails()
{
    return ExpectDialog<SaveDlg>([](SaveDlg* dialog) {
        dialog->getSurnameTxt()->SetValue("Doe");
        dialog->getFornameTxt()->SetValue("Jane");
        dialog->getIdTxt()->SetValue("P-7");
        Click(dialog, SaveDlg::ID_Save_Btn);
        return dialog->GetReturnCode() == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
    });
}

// The file chooser, answered with a path.
ExpectDialog<wxFileDialog> ChooseFile(const wxString& path)
{
    return ExpectDialog<wxFileDialog>([path](wxFileDialog* dialog) {
        dialog->SetPath(path);
        return int(wxID_OK);
    });
}

// The patient fields the trace dialog shows.
std::vector<wxString> shownDetails(TraceDlg* dlg)
{
    std::vector<wxString> shown;
    for (wxWindow* child : dlg->GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && field->IsShown())
            shown.push_back(field->GetValue());
    return shown;
}

unsigned modeOf(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

wxString recordFile(const wxString& name, const char* extension)
{
    return wxFileName(WFDBWrapper::REPOSITORY, name + "." + extension).GetFullPath();
}

class RecordWiring : public PadWindowFixture {
protected:
    void SetUp() override
    {
        start();
        download();
        ASSERT_GT(frame->getIncidentList()->GetItemCount(), 0);
        name = frame->getPadController()->getList()[0].getSerNumDateTimeRecordName();
    }
    // PAD Data, View on the first incident, Save with the patient's details.
    void saveFirstIncident()
    {
        frame->getIncidentList()->Select(0);
        wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectDialog<TraceDlg>([](TraceDlg* dlg) {
                          EXPECT_TRUE(dlg->isSaveEnabled());
                          wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Save_Button), PatientDetails(),
                                        ExpectBox("Save Status", "Event successfully saved"));
                          EXPECT_EQ(dlg->GetTitle(), "Subject0001");
                          EXPECT_EQ(shownDetails(dlg), (std::vector<wxString>{"P-7", "Doe", "Jane"}));
                          EXPECT_FALSE(dlg->isSaveEnabled());
                          return wxID_CANCEL;
                      }));
    }
    void openSavedRecordsPage(long selected)
    {
        frame->switchToPane(Frame::openManagedEvents);
        list = frame->getOpenSavedList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->Select(row, row == selected);
    }

    wxString name;
    wxListView* list = nullptr;
};

} // namespace

// Save from the PAD list writes the record's private files and its cache
// line; the row gets the tick and green text, the saved records page lists
// the record, and the incident opens again with Save disabled.
TEST_F(RecordWiring, SaveFromThePadList)
{
    saveFirstIncident();
    for (const char* extension : {"header", "dat", "evt"})
        EXPECT_EQ(modeOf(recordFile(name, extension)), 0600u) << extension;
    EXPECT_GE(frame->getCacheDB()->indexOf(name), 0);
    EXPECT_NE(env->dir().read("cache.db").find(name.ToStdString()), std::string::npos);

    EXPECT_EQ(rowImage(0), 1);
    EXPECT_EQ(frame->getIncidentList()->GetItemTextColour(0), wxTheColourDatabase->Find("MEDIUM FOREST GREEN"));
    wxListView* saved = frame->getOpenSavedList();
    ASSERT_EQ(saved->GetItemCount(), 1);
    EXPECT_EQ(saved->GetItemText(0, 0), "Subject0001");
    EXPECT_EQ(saved->GetItemText(0, 3), "Jane Doe");

    // Opened again from the PAD list, it is titled and printed as its record.
    wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectDialog<TraceDlg>([](TraceDlg* dlg) {
                      EXPECT_FALSE(dlg->isSaveEnabled());
                      EXPECT_EQ(dlg->GetTitle(), "Subject0001");
                      EXPECT_EQ(dlg->printLine().getRecType(), "Subject0001");
                      EXPECT_EQ(dlg->printoutTitle(), "Subject0001");
                      EXPECT_EQ(shownDetails(dlg), (std::vector<wxString>{"P-7", "Doe", "Jane"}));
                      return wxID_CANCEL;
                  }));
}

// View and a double click on the saved records page open the record in the
// trace dialog, under its record type, with its patient details and Save
// disabled; a record whose files are gone is named in a message instead.
TEST_F(RecordWiring, ViewASavedRecord)
{
    saveFirstIncident();
    openSavedRecordsPage(0);
    auto savedRecord = [&](TraceDlg* dlg) {
        EXPECT_TRUE(dlg->hasTrace());
        EXPECT_EQ(dlg->getIncident().recName(), name);
        EXPECT_EQ(dlg->GetTitle(), "Subject0001");
        EXPECT_FALSE(dlg->isSaveEnabled());
        EXPECT_EQ(shownDetails(dlg), (std::vector<wxString>{"P-7", "Doe", "Jane"}));
        EXPECT_FALSE(dlg->getIncident().getEventList().empty());
        return wxID_CANCEL;
    };
    wxTEST_DIALOG(click(Frame::ID_View_Event_Button), ExpectDialog<TraceDlg>(savedRecord));

    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, Frame::ID_Open_Incident_List);
    activated.m_itemIndex = 0;
    activated.SetEventObject(list);
    wxTEST_DIALOG(list->GetEventHandler()->ProcessEvent(activated), ExpectDialog<TraceDlg>(savedRecord));

    list->Select(0, false);
    wxTEST_DIALOG(click(Frame::ID_View_Event_Button),
                  ExpectBox("Selection Error", "Please select a single event to view"));

    ASSERT_TRUE(wxRemoveFile(recordFile(name, "dat")));
    list->Select(0);
    wxTEST_DIALOG(click(Frame::ID_View_Event_Button),
                  ExpectBox("View Event", "The record Subject0001 could not be opened:\nits files in the folder "
                                          "\"Repository\" are missing or damaged."));
}

// Export the record to an archive, delete it under the password, and import
// the archive: the list shows the record again and it opens as before.
TEST_F(RecordWiring, ExportDeleteImport)
{
    saveFirstIncident();
    openSavedRecordsPage(0);
    const wxString archive = env->dir().file("exports/records.zor");
    ASSERT_TRUE(wxFileName::Mkdir(env->dir().file("exports"), 0700));
    wxTEST_DIALOG(click(Frame::ID_Export_Button), ChooseFile(archive),
                  ExpectBox("Export", "1 record was exported to:\n" + archive));
    ASSERT_TRUE(wxFileName::FileExists(archive));

    wxTEST_DIALOG(click(Frame::ID_Delete_Button), passwordAnswer(wxID_OK),
                  ExpectBox("Information", "Deletion successful"));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(wxFileName::FileExists(recordFile(name, "header")));

    wxTEST_DIALOG(click(Frame::ID_Import_Button), ChooseFile(archive), ExpectBox("Success"));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 3), "Jane Doe");
    EXPECT_TRUE(wxFileName::FileExists(recordFile(name, "header")));
    list->Select(0);
    wxTEST_DIALOG(click(Frame::ID_View_Event_Button), ExpectDialog<TraceDlg>([&](TraceDlg* dlg) {
                      EXPECT_EQ(dlg->getIncident().recName(), name);
                      EXPECT_EQ(shownDetails(dlg), (std::vector<wxString>{"P-7", "Doe", "Jane"}));
                      return wxID_CANCEL;
                  }));
}
