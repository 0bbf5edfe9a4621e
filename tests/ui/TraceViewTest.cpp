// View on the PAD list, against the emulated demo PAD over the real link:
// the trace dialog opens on the incident, and after a save the row shows the
// tick and green text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "MessageBoxTesting.h"
#include "CacheDBLineEntry.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentItem.h"
#include "MarkerWindow.h"
#include "PADController.h"
#include "PadLinkFixture.h"
#include "PrefsDialogTesting.h"
#include "RescueSummaryPane.h"
#include "SaveDlg.h"
#include "TraceDlg.h"
#include "TraceStrips.h"
#include "TraceWindow.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

class ExpectBox : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    explicit ExpectBox(const wxString& caption) : m_caption(caption) {}

protected:
    int OnInvoked(wxGenericMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), m_caption);
        return wxID_OK;
    }

private:
    wxString m_caption;
};

class TraceView : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        env = std::make_unique<PrefsTestEnvironment>();
        for (const char* folder : {"VeyOptions", "Translation", "CordaImages"})
            copyFolder(StageDir() + "/" + folder, env->dir().file(folder));
        pad = std::make_unique<EmulatedPad>(EmulatedPad::demoOptions());
        frame = new Frame(nullptr, "en");
        frame->Show();
        click(Frame::ID_PAD_Button);
        click(Frame::ID_Download_Button);
        ASSERT_EQ(frame->getCurrentPage(), Frame::downloadPAD);
        ASSERT_EQ(frame->getIncidentList()->GetItemCount(), 4);
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->ProcessPendingEvents();
        }
        pad.reset();
        env.reset();
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    void view(long row, std::function<int(TraceDlg*)> act)
    {
        for (long i = 0; i < frame->getIncidentList()->GetItemCount(); ++i)
            frame->getIncidentList()->Select(i, i == row);
        wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectDialog<TraceDlg>(std::move(act)));
    }
    static void copyFolder(const wxString& from, const wxString& to)
    {
        wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL);
        wxArrayString files;
        wxDir::GetAllFiles(from, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        for (const wxString& f : files) {
            wxString target = to + f.Mid(from.length());
            wxFileName::Mkdir(wxFileName(target).GetPath(), 0777, wxPATH_MKDIR_FULL);
            wxCopyFile(f, target);
        }
    }
    int rowImage(long row) const
    {
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        frame->getIncidentList()->GetItem(item);
        return item.GetImage();
    }
    const IncidentItem& item(size_t i) const { return frame->getPadController()->getList()[i]; }

    std::unique_ptr<PrefsTestEnvironment> env;
    std::unique_ptr<EmulatedPad> pad;
    Frame* frame = nullptr;
};

} // namespace

// View without a selection says so; View opens the dialog on the whole incident: its recording, its events with
// the shocks labelled, the local date and time; the ECG cache file goes with it.
TEST_F(TraceView, OpensTheIncident)
{
    wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectBox("Selection Error"));
    const wxString name = item(0).getSerNumDateTimeRecordName();
    wxString cacheFile;
    view(0, [&](TraceDlg* dlg) {
        EXPECT_EQ(dlg->GetTitle(), "*Untitled");
        EXPECT_EQ(dlg->getIncident().recName(), name);
        cacheFile = dlg->getIncident().ecgCacheFileName();
        EXPECT_TRUE(wxFileName::FileExists(cacheFile));
        // The 186 s of the first demo incident, filtered from sample 88 on.
        EXPECT_GT(dlg->getLength(), 186 * 170);
        EXPECT_EQ(dlg->getTraceCount(), TraceStrips::traceCount(dlg->getLength()));
        wxArrayString events;
        for (const VeyEvent& e : dlg->getIncident().getEventList())
            events.Add(e.getShortDescription());
        EXPECT_NE(events.Index("SHOCK #1 (150J)"), wxNOT_FOUND) << wxJoin(events, ',');
        EXPECT_NE(events.Index("SHOCK #2 (200J)"), wxNOT_FOUND) << wxJoin(events, ',');
        // The start as the list shows it (local time), with the zone's name.
        const wxString listed = frame->getIncidentList()->GetItemText(0, 1) + " " +
                                frame->getIncidentList()->GetItemText(0, 2);
        EXPECT_EQ(dlg->printLine().getDate(), listed + item(0).getIncTime().Format(" %Z"));
        EXPECT_EQ(dlg->getBatSerNo(), item(0).getBatSerNo());
        // Not saved yet: Save is offered.
        EXPECT_TRUE(dlg->isSaveEnabled());
        return wxID_CANCEL;
    });
    // Closing the dialog removes the incident and its cache file.
    EXPECT_FALSE(wxFileName::FileExists(cacheFile));
    EXPECT_EQ(rowImage(0), 0);
}

// Save from the dialog: the row gets the tick and green text when the dialog
// closes; a record already saved opens with Save disabled; an automatic start
// keeps its clock icon.
TEST_F(TraceView, RowAfterSave)
{
    const wxColour green = wxTheColourDatabase->Find("MEDIUM FOREST GREEN");
    for (long row : {1L, 2L}) {
        view(row, [](TraceDlg* dlg) {
            EXPECT_TRUE(dlg->isSaveEnabled());
            auto details = ExpectDialog<SaveDlg>([](SaveDlg* save) {
                save->getSurnameTxt()->SetValue("Doe");
                Click(save, SaveDlg::ID_Save_Btn);
                return save->GetReturnCode() == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
            });
            wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Save_Button), details, ExpectBox("Save Status"));
            EXPECT_FALSE(dlg->isSaveEnabled());
            return wxID_CANCEL;
        });
    }
    EXPECT_EQ(rowImage(1), 1);
    EXPECT_EQ(frame->getIncidentList()->GetItemTextColour(1), green);
    EXPECT_EQ(rowImage(2), 3); // passed automatic start: clock, in green
    EXPECT_EQ(frame->getIncidentList()->GetItemTextColour(2), green);
    EXPECT_NE(frame->getIncidentList()->GetItemTextColour(0), green);

    view(1, [](TraceDlg* dlg) {
        EXPECT_FALSE(dlg->isSaveEnabled());
        EXPECT_EQ(dlg->printLine().getSurname(), "Doe");
        return wxID_CANCEL;
    });
}

// The rescue summary of the first demo incident (VF, a shock at 40 s, CPR,
// a shock at 116 s, CPR, then sinus rhythm until 186 s): a collapsed panel
// under the patient row that opens on the figures, above the strips.
TEST_F(TraceView, RescueSummaryPanel)
{
    view(0, [&](TraceDlg* dlg) {
        RescueSummaryPane* pane = dlg->getSummaryPane();
        EXPECT_TRUE(pane != nullptr);
        if (!pane)
            return wxID_CANCEL;
        // The title as GTK's expander shows it.
        const gchar* title = gtk_expander_get_label(GTK_EXPANDER(pane->GetHandle()));
        EXPECT_STREQ(title ? title : "", "Rescue summary");
        EXPECT_TRUE(pane->IsCollapsed());
        pane->setOpen(true);
        wxYield();
        EXPECT_TRUE(pane->GetPane()->IsShown());
        EXPECT_EQ(pane->shownNote(), "Derived from the device's events; not part of the record");

        const struct {
            const char* label;
            wxString value;
        } rows[] = {
            {"Start time", dlg->printLine().getDate()},
            {"Duration", "00:03:06"},
            {"Power on to pads attached", "00:00:20"},
            {"Rhythm analyses", "3 (shock advised: 2)"},
            {"Power on to first shock", "00:00:40"},
            {"Shocks", "2\n#1: 150 J at 00:00:40\n#2: 200 J at 00:01:56"},
            {"CPR periods", "00:00:40 to 00:01:40\n00:01:56 to 00:02:26"},
            {"Time in CPR", "00:01:30 (48% of the recording)"},
            {"Longest pause without CPR or shock", "00:00:40 (00:02:26 to 00:03:06)"},
        };
        EXPECT_EQ(pane->rows().size(), std::size(rows));
        for (size_t i = 0; i < std::size(rows); ++i) {
            EXPECT_EQ(pane->shownLabel(i), rows[i].label) << i;
            EXPECT_EQ(pane->shownValue(i), rows[i].value) << rows[i].label;
        }
        // Open, it takes its whole height and the strips stay below it.
        EXPECT_GE(pane->GetSize().y, pane->GetBestSize().y);
        EXPECT_LE(pane->GetRect().GetBottom(), dlg->getMarkerWindow(0)->GetRect().GetTop());
        EXPECT_GT(dlg->getTraceWindow(2)->GetSize().y, 50);
        return wxID_CANCEL;
    });
}
