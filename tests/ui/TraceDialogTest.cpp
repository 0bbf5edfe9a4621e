// The trace dialog in a real window: the strips it shows, scrolling, list
// clicks, the patient row, Save (success, failure, existing record), Print
// (cancelled, failed, to a PDF through GTK's print dialog), Print Preview,
// the recording player, and a missing or empty ECG cache file.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/mediactrl.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <cmath>

#include "MessageBoxTesting.h"
#include "CacheDBLineEntry.h"
#include "IncidentCacheReader.h"
#include "MarkerWindow.h"
#include "PrefsDialogTesting.h"
#include "PrintDialogDriver.h"
#include "PrintToFile.h"
#include "ReadOnlyField.h"
#include "RescueSummaryPane.h"
#include "SaveDlg.h"
#include "TraceAudioPlayer.h"
#include "TraceDlg.h"
#include "TraceTestData.h"
#include "TraceWindow.h"

namespace {

// A message box whose caption and text are checked before it is answered with OK.
class ExpectBox : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    ExpectBox(const wxString& caption, const wxString& text) : m_caption(caption), m_text(text) {}

protected:
    int OnInvoked(wxGenericMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), m_caption);
        EXPECT_EQ(dlg->GetMessage(), m_text);
        return wxID_OK;
    }

private:
    wxString m_caption, m_text;
};

// The save dialog, filled in and saved, or cancelled.
ExpectDialog<SaveDlg> Details(int answer = wxID_OK)
{
    return ExpectDialog<SaveDlg>([answer](SaveDlg* dialog) {
        if (answer != wxID_OK)
            return answer;
        dialog->getSurnameTxt()->SetValue("Doe");
        dialog->getFornameTxt()->SetValue("Jane");
        dialog->getIdTxt()->SetValue("ID7");
        Click(dialog, SaveDlg::ID_Save_Btn);
        return dialog->GetReturnCode() == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
    });
}

std::vector<int> startSeconds(const TraceDlg& dlg)
{
    std::vector<int> starts;
    for (int i = 0; i < 3; ++i)
        starts.push_back(wxAtoi(dlg.getTraceWindow(i)->renderer().startTime().AfterLast(':')) +
                         60 * wxAtoi(dlg.getTraceWindow(i)->renderer().startTime().AfterFirst(':').BeforeFirst(':')));
    return starts;
}

class TraceDialog : public ::testing::Test {
protected:
    // 90 s of recording (9 whole strips), with events at 12 s, 45 s and a shock at 60 s.
    std::unique_ptr<TraceDlg> open(const wxString& name = "REC1")
    {
        auto incident = data.incident(name, TraceTestData::values(3 * 5120, [](int i) { return i % 170 < 8 ? 60 : 0; }),
                                      {{"EV_PADS_ON", 100}, {"EV_ANALYSIS_START", 2048}, {"EV_CPR_START", 7680},
                                       {"EV_SYS_SHOCK", 10240}});
        for (int i = 0; i < 3 * 5120; ++i) // the device signal the record is saved from
            incident->ecgMemory().AppendByte(static_cast<char>(128));
        auto dlg = std::make_unique<TraceDlg>(std::move(incident), cache, nullptr, "12 Mar 2024 09:30:00 UTC");
        dlg->Show();
        wxTheApp->Yield(true);
        return dlg;
    }
    static void click(TraceDlg& dlg, int id) { Click(&dlg, id); }
    static void clickRow(TraceDlg& dlg, long row)
    {
        auto* list = dynamic_cast<wxListView*>(dlg.FindWindow(TraceDlg::ID_List_Ctrl));
        ASSERT_NE(list, nullptr);
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, TraceDlg::ID_List_Ctrl);
        event.m_itemIndex = row;
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
    static wxScrollBar* scrollBar(TraceDlg& dlg)
    {
        return dynamic_cast<wxScrollBar*>(dlg.FindWindow(TraceDlg::ID_ScrollBar));
    }

    TraceTestData data;
    IncidentCacheReader cache{data.dir().path()};
};

} // namespace

// The strips, the scroll range, the event list and the information row of a fresh incident.
TEST_F(TraceDialog, ShowsTheRecording)
{
    auto dlg = open();
    ASSERT_TRUE(dlg->hasTrace());
    EXPECT_EQ(dlg->GetTitle(), "*Untitled");
    EXPECT_EQ(dlg->getLength(), 3 * 5120);
    EXPECT_EQ(dlg->getTraceCount(), 10);
    EXPECT_EQ(scrollBar(*dlg)->GetRange(), 11);
    EXPECT_EQ(scrollBar(*dlg)->GetThumbSize(), 3);
    EXPECT_EQ(startSeconds(*dlg), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(dlg->getTraceWindow(0)->renderer().sampleCount(), 1707);

    auto* list = dynamic_cast<wxListView*>(dlg->FindWindow(TraceDlg::ID_List_Ctrl));
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(1), "(00 : 00 : 12.000)  Analysing");
    EXPECT_EQ(list->GetItemText(3), "(00 : 01 : 00.002)  SHOCK #1 ()");
    // The first strip's marker holds the event at 100.
    ASSERT_EQ(dlg->getMarkerWindow(0)->renderer().events().size(), 1u);
    EXPECT_EQ(dlg->getMarkerWindow(0)->renderer().events()[0].getTime(), 100);

    // No record yet: only the date in the information row; no recording, no player.
    EXPECT_EQ(dlg->getAudioPlayer(), nullptr);
    int shownFields = 0;
    for (wxWindow* child : dlg->GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child) && child->IsShown())
            ++shownFields;
    EXPECT_EQ(shownFields, 0);
    // Not saved yet: Save is offered.
    EXPECT_TRUE(dlg->isSaveEnabled());
    // The strips at their usual size on this screen; a smaller screen gets smaller strips.
    EXPECT_GE(dlg->getTraceWindow(0)->GetClientSize().y, 180);
    EXPECT_LT(dlg->GetMinSize().y, 600);
}

// displayFromSec keeps the second asked for and shows the strips from its 10 s;
// the scroll bar and list clicks move through the recording.
TEST_F(TraceDialog, ScrollAndListClicks)
{
    auto dlg = open();
    dlg->displayFromSec(25);
    EXPECT_EQ(dlg->getDisplayStartSec(), 25);
    EXPECT_EQ(startSeconds(*dlg), (std::vector<int>{20, 30, 40}));

    wxScrollBar* bar = scrollBar(*dlg);
    bar->SetThumbPosition(4);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, TraceDlg::ID_ScrollBar, 4, wxVERTICAL);
    scroll.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(startSeconds(*dlg), (std::vector<int>{40, 50, 60}));
    // The shock at 60 s is on the third strip, at its start.
    ASSERT_EQ(dlg->getMarkerWindow(2)->renderer().events().size(), 1u);
    EXPECT_EQ(dlg->getMarkerWindow(2)->renderer().events()[0].getTime(), 0);

    const struct {
        long row;
        int thumb;
        std::vector<int> strips;
    } clicks[] = {
        {1, 0, {0, 10, 20}},  // 12 s
        {2, 3, {30, 40, 50}}, // 45 s: its strip in the middle
        {0, 0, {0, 10, 20}},  // in the first 10 s
    };
    for (const auto& c : clicks) {
        clickRow(*dlg, c.row);
        EXPECT_EQ(bar->GetThumbPosition(), c.thumb) << c.row;
        EXPECT_EQ(startSeconds(*dlg), c.strips) << c.row;
    }
}

// A saved record's details fill the information row.
TEST_F(TraceDialog, PatientDetailsOfASavedRecord)
{
    ASSERT_EQ(cache.addRecord(CacheDBLineEntry("REC1", cache.getNextTypeNumber(IncidentCacheReader::defaultTypeName()),
                                               "01 Feb 2024 10:00:00 CET", "Smith", "", "02/02/1960", "P-9", "B123")),
              IncidentCacheReader::ADD_OK);
    auto dlg = open();
    std::vector<wxString> shown;
    for (wxWindow* child : dlg->GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && field->IsShown())
            shown.push_back(field->GetValue());
    EXPECT_EQ(shown, (std::vector<wxString>{"P-9", "Smith", "02/02/1960"})); // the empty forename stays hidden
    EXPECT_EQ(dlg->getBatSerNo(), "B123");
    EXPECT_EQ(dlg->printLine().getDate(), "01 Feb 2024 10:00:00 CET");
}

// Long details wrap onto another line inside the dialog: every shown field
// lies whole in the window, none over another, none with a text cursor.
TEST_F(TraceDialog, LongPatientDetailsStayInside)
{
    ASSERT_EQ(cache.addRecord(CacheDBLineEntry("REC1", cache.getNextTypeNumber(IncidentCacheReader::defaultTypeName()),
                                               "01 Feb 2024 10:00:00 CET", "Montgomery-Featherstonehaugh-Wolfeschlegel",
                                               "Anna-Maria Josephine", "02/02/1960", "P-2024-000312-XYZ-0042", "B1")),
              IncidentCacheReader::ADD_OK);
    auto dlg = open();
    const wxRect inside(wxPoint(0, 0), dlg->GetClientSize());
    std::vector<wxRect> fields;
    for (wxWindow* child : dlg->GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && field->IsShown()) {
            EXPECT_TRUE(inside.Contains(field->GetRect())) << field->GetValue() << " is cut";
            EXPECT_FALSE(ReadOnlyField::showsCursor(field)) << field->GetValue();
            for (const wxRect& other : fields)
                EXPECT_FALSE(other.Intersects(field->GetRect())) << field->GetValue();
            fields.push_back(field->GetRect());
        }
    EXPECT_EQ(fields.size(), 4u);
    // The strips keep their smallest size below the wrapped row.
    EXPECT_GE(dlg->getTraceWindow(2)->GetClientSize().y, 100);
    EXPECT_TRUE(inside.Contains(dlg->getTraceWindow(2)->GetRect()));
}

// Opening the rescue summary keeps the strips where the user was and the
// dialog as wide as it was.
TEST_F(TraceDialog, SummaryKeepsThePlaceAndTheWidth)
{
    auto dlg = open();
    dlg->displayFromSec(40);
    scrollBar(*dlg)->SetThumbPosition(4);
    const int width = dlg->GetSize().x;
    dlg->getSummaryPane()->setOpen(true);
    wxTheApp->Yield(true);
    EXPECT_EQ(startSeconds(*dlg), (std::vector<int>{40, 50, 60}));
    EXPECT_EQ(scrollBar(*dlg)->GetThumbPosition(), 4);
    EXPECT_EQ(dlg->GetSize().x, width);
}

// Save through the save flow: a record that could not be written leaves the
// dialog as it was, with Save on offer; a cancelled save dialog changes
// nothing; a saved record gives the dialog its title and patient row and
// takes Save away.
TEST_F(TraceDialog, SaveSucceedsOrFails)
{
    {
        auto dlg = open();
        ASSERT_TRUE(data.dir().write("Repository", "a file where the folder belongs"));
        ASSERT_TRUE(dlg->isSaveEnabled());
        wxTEST_DIALOG(click(*dlg, TraceDlg::ID_Save_Button), Details(),
                      ExpectBox("Save Status", wxString("Event NOT saved\n\nThe record's files could not be written "
                                                        "to the folder \"Repository\".\nPlease check that the disk has "
                                                        "free space and that the folder can be written to, then try "
                                                        "again.")));
        EXPECT_EQ(cache.indexOf("REC1"), -1);
        EXPECT_TRUE(dlg->isSaveEnabled());
        EXPECT_EQ(dlg->GetTitle(), "*Untitled");

        wxTEST_DIALOG(click(*dlg, TraceDlg::ID_Save_Button), Details(wxID_CANCEL));
        EXPECT_TRUE(dlg->isSaveEnabled());

        ASSERT_TRUE(wxRemoveFile(data.dir().file("Repository")));
        wxTEST_DIALOG(click(*dlg, TraceDlg::ID_Save_Button), Details(),
                      ExpectBox("Save Status", "Event successfully saved"));
        EXPECT_NE(cache.indexOf("REC1"), -1);
        EXPECT_EQ(dlg->GetTitle(), "Subject0001");
        EXPECT_FALSE(dlg->isSaveEnabled());
        EXPECT_TRUE(dlg->FindWindow(TraceDlg::ID_Save_Button)->IsShown());
        EXPECT_EQ(dlg->printLine().getSurname(), "Doe");
        EXPECT_EQ(dlg->printoutTitle(), "Subject0001");
        int shownFields = 0;
        for (wxWindow* child : dlg->GetChildren())
            if (dynamic_cast<wxTextCtrl*>(child) && child->IsShown())
                ++shownFields;
        EXPECT_EQ(shownFields, 3); // ID, surname, forename; no date of birth
    }
    // The record and the cache files were written.
    EXPECT_TRUE(wxFileName::FileExists(data.dir().file("Repository/REC1.header")));
    IncidentCacheReader reread(data.dir().path());
    EXPECT_NE(reread.indexOf("REC1"), -1);
}

// A record whose header is in the repository is not saved over; the save
// dialog is not even shown.
TEST_F(TraceDialog, SaveRefusesAnExistingRecord)
{
    auto dlg = open();
    ASSERT_TRUE(data.dir().write("Repository/REC1.header", "REC1 1 170.66 0\n"));
    wxTEST_DIALOG(click(*dlg, TraceDlg::ID_Save_Button),
                  ExpectBox("Error", "The record REC1 already exists. Save operation has been aborted"));
    EXPECT_EQ(cache.indexOf("REC1"), -1);
    EXPECT_TRUE(dlg->isSaveEnabled());

    // A caller that disables Save keeps it disabled.
    dlg->setSaveEnabled(false);
    EXPECT_FALSE(dlg->isSaveEnabled());
}

// Print: a cancelled or failed print dialog says so; the settings stay.
TEST_F(TraceDialog, PrintCancelledOrFailed)
{
    auto dlg = open();
    EXPECT_EQ(dlg->printoutTitle(), "Untitled Corda ZOR Printout");
    EXPECT_EQ(PrintToFile::defaultName(dlg->getPrintData()), "REC1"); // the PDF "Print to File" offers
    dlg->getPrintData().SetNoCopies(2);
    wxTEST_DIALOG(click(*dlg, TraceDlg::ID_Print_Button),
                  ExpectDialog<wxPrintDialogBase>([](wxPrintDialogBase*) { return wxID_CANCEL; }),
                  ExpectBox("Printing", "You canceled printing"));
    wxTEST_DIALOG(click(*dlg, TraceDlg::ID_Print_Button),
                  ExpectDialog<wxPrintDialogBase>([](wxPrintDialogBase*) { return wxID_NO; }),
                  ExpectBox("Printing", "There was a problem printing.\nPerhaps your current printer is not set correctly?"));
    EXPECT_EQ(dlg->getPrintData().GetNoCopies(), 2);
}

// Print through GTK's print dialog to its "Print to File" printer: a PDF of
// one event page and three trace pages.
TEST_F(TraceDialog, PrintToPdf)
{
    auto dlg = open();
    const wxString pdf = data.dir().file("report.pdf");
    ASSERT_TRUE(PrintToFile::setUp(dlg->getPrintData(), pdf));
    PrintDialogDriver driver;
    click(*dlg, TraceDlg::ID_Print_Button);
    EXPECT_TRUE(driver.pressedPrint());
    EXPECT_EQ(TraceTestData::pdfPages(pdf), 4);
    // The printer chosen is kept for the next print.
    EXPECT_EQ(dlg->getPrintData().GetPrinterName(), "Print to File");
}

// Print Preview opens the preview frame over the dialog with every page.
TEST_F(TraceDialog, PrintPreview)
{
    auto dlg = open();
    click(*dlg, TraceDlg::ID_Print_Preview_Button);
    wxPreviewFrame* frame = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
            frame = preview;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Corda ZOR Print Preview");
    EXPECT_EQ(frame->GetParent(), dlg.get());
    wxTheApp->Yield(true);
    // It opens showing a whole page: the canvas needs no scrolling to show it.
    wxPrintPreviewBase* shown = frame->GetControlBar()->GetPrintPreview();
    const wxSize canvas = shown->GetCanvas()->GetClientSize();
    const wxSize virtualSize = shown->GetCanvas()->GetVirtualSize();
    EXPECT_LE(virtualSize.y, canvas.y) << "zoom " << shown->GetZoom();
    EXPECT_LE(virtualSize.x, canvas.x) << "zoom " << shown->GetZoom();
    frame->GetControlBar()->GetPrintPreview()->SetCurrentPage(3);
    EXPECT_EQ(frame->GetControlBar()->GetPrintPreview()->GetMaxPage(), 4);
    frame->Close(true);
    wxTheApp->Yield(true);
}

// A missing cache file (the filter could not write it) or an empty one (no
// ECG) leaves no empty window: the user is told instead.
TEST_F(TraceDialog, NoRecordingToShow)
{
    const struct {
        bool empty;
        const char* caption;
        const char* text;
    } cases[] = {
        {true, "View Event", "This event holds no ECG recording to show."},
        {false, "View Event",
         "The ECG recording of this event could not be shown.\n"
         "Please check that the working folder can be written to and has free space."},
    };
    for (const auto& c : cases) {
        auto incident = data.incident("NOECG", {});
        if (!c.empty)
            wxRemoveFile(incident->ecgCacheFileName());
        TraceDlg dlg(std::move(incident), cache, nullptr, "date");
        EXPECT_FALSE(dlg.hasTrace());
        wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL), ExpectBox(c.caption, c.text));
    }
}

// A recording gets a player that loads the AU file through GStreamer.
TEST_F(TraceDialog, PlayerForTheRecording)
{
    auto incident = data.incident("AU", TraceTestData::values(5120, [](int) { return 0; }));
    // One second of a 440 Hz tone at 4096 samples per second.
    for (int i = 0; i < 4096; ++i)
        incident->spkMemory().AppendByte(static_cast<char>(128 + 60 * std::sin(i * 2 * M_PI * 440 / 4096)));
    ASSERT_EQ(incident->convertAudioData(), 2);
    const wxString au = incident->auCacheFileName();
    TraceDlg dlg(std::move(incident), cache, nullptr, "date");
    dlg.Show();
    TraceAudioPlayer* player = dlg.getAudioPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->mediaCtrl(), nullptr) << "no media back end";
    EXPECT_EQ(player->mediaCtrl()->GetName(), "mediaCtrl");
    wxStopWatch watch;
    while ((!player->isLoaded() || player->lengthMs() == 0) && watch.Time() < 10000)
        wxTheApp->Yield(true);
    EXPECT_TRUE(player->isLoaded());
    EXPECT_NEAR(static_cast<double>(player->lengthMs()), 1000.0, 50.0);
    // The player's controls are whole: each as wide as it asks and inside the player.
    dlg.Layout();
    player->Layout();
    for (wxWindow* child : player->GetChildren())
        if (child->IsShown()) {
            EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << child->GetLabel();
            EXPECT_LE(child->GetRect().GetRight(), player->GetClientSize().x - 1) << child->GetLabel();
        }
    // Play (into whatever audio output the system has, GStreamer's null sink
    // where there is none), then Stop.
    Click(player, TraceAudioPlayer::ID_Play_Button);
    watch.Start();
    while (player->mediaCtrl()->GetState() != wxMEDIASTATE_PLAYING && watch.Time() < 5000)
        wxTheApp->Yield(true);
    EXPECT_EQ(player->mediaCtrl()->GetState(), wxMEDIASTATE_PLAYING);
    EXPECT_EQ(player->FindWindow(TraceAudioPlayer::ID_Play_Button)->GetLabel(), "Pause");
    watch.Start();
    while (watch.Time() < 300)
        wxTheApp->Yield(true);
    Click(player, TraceAudioPlayer::ID_Stop_Button);
    watch.Start();
    while (watch.Time() < 500)
        wxTheApp->Yield(true);
    // Stopped: back at the start, and the length still known.
    EXPECT_EQ(player->FindWindow(TraceAudioPlayer::ID_Play_Button)->GetLabel(), "Play");
    EXPECT_NEAR(static_cast<double>(player->lengthMs()), 1000.0, 50.0);
    EXPECT_EQ(player->timeText(), "0:00 / 0:01");
    wxRemoveFile(au);
}

// Descriptions are shown as the catalogue gives them, accents and all.
TEST(TraceDialogLanguage, DescriptionsUnchanged)
{
    TraceTestData french("fr");
    IncidentCacheReader cache(french.dir().path());
    auto incident = french.incident("FR", TraceTestData::values(5120, [](int) { return 0; }), {{"EV_PADS_ON", 10}});
    TraceDlg dlg(std::move(incident), cache, nullptr, "date");
    auto* list = dynamic_cast<wxListView*>(dlg.FindWindow(TraceDlg::ID_List_Ctrl));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0), wxString::FromUTF8("(00 : 00 : 00.059)  Électrodes posées"));
    EXPECT_EQ(dlg.getMarkerWindow(0)->renderer().events()[0].getShortDescription(),
              wxString::FromUTF8("Électrodes posées"));
}
