// The PAD history in the real window against the emulated PAD: the link and
// the download are recorded, the PAD's line on the "PAD History" page counts
// the incidents not saved as records, its rows open in their dialog, and the
// table is exported as CSV to a path typed into the file chooser.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/filedlg.h>

#include "KVLPAD.h"
#include "PADController.h"
#include "PadEntriesDlg.h"
#include "PadHistory.h"
#include "PadHistoryList.h"
#include "PadWindowFixture.h"
#include "TimeDlg.h"

#include <wx/combobox.h>
#include <wx/evtloop.h>

namespace {

using PadHistoryPage = PadWindowFixture;

ExpectDialog<wxFileDialog> chooseFile(const wxString& path)
{
    return ExpectDialog<wxFileDialog>([path](wxFileDialog* dialog) {
        dialog->SetPath(path);
        return int(wxID_OK);
    });
}

PadHistoryList* historyList(Frame* frame)
{
    return dynamic_cast<PadHistoryList*>(frame->getHistoryList());
}

wxString cell(wxListView* list, long row, int column)
{
    return list->GetItemText(row, column);
}

enum { SERIAL = 0, UNSAVED = 2 };

TEST_F(PadHistoryPage, LinkedAndDownloadedPadHasItsLine)
{
    start();
    ASSERT_NE(frame->getPadConnection(), nullptr);
    download();
    const size_t listed = frame->getPadController()->getList().size();
    ASSERT_GT(listed, 1u);
    const wxString serial = frame->getPadConnection()->getImageSerial();
    // One incident saved as a record: the others count as not saved.
    ASSERT_GE(addRecord(frame->getPadController()->getList()[0]), 0);

    click(Frame::ID_Back_PADManageEvents_Button);
    click(Frame::ID_PAD_History_Button);
    ASSERT_EQ(frame->getCurrentPage(), Frame::historyPAD);
    PadHistoryList* list = historyList(frame);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(cell(list, 0, SERIAL), serial);
    EXPECT_EQ(cell(list, 0, UNSAVED), wxString::Format("%zu", listed - 1));
    const PadSummary& pad = list->pads()[0];
    EXPECT_EQ(pad.incidentsDownloaded, int(listed));
    EXPECT_TRUE(pad.battery.has_value());
    EXPECT_TRUE(pad.clockOffsetSeconds.has_value());
    EXPECT_EQ(pad.memoryBytes, int64_t(1048576));

    // Its rows: the link, then the download with the incidents it found.
    std::vector<PadOperation> shown;
    std::optional<int> found;
    wxTEST_DIALOG(click(Frame::ID_History_Entries_Button), ExpectDialog<PadEntriesDlg>([&](PadEntriesDlg* dialog) {
                      for (const PadHistoryEntry& e : dialog->getList()->entries()) {
                          shown.push_back(e.operation);
                          if (e.operation == PadOperation::Download)
                              found = e.incidents;
                      }
                      EXPECT_EQ(dialog->getList()->GetItemCount(), long(shown.size()));
                      return int(wxID_CANCEL);
                  }));
    EXPECT_EQ(shown, (std::vector<PadOperation>{PadOperation::Link, PadOperation::Download}));
    EXPECT_EQ(found, int(listed));
}

TEST_F(PadHistoryPage, SelfTestsAndTheClockSetAreRecorded)
{
    PadSimOptions options = EmulatedPad::quickOptions();
    options.clockOffsetSeconds = 3600;
    start(options);
    ASSERT_NE(frame->getPadConnection(), nullptr);
    frame->setDiagnosticTickMs(2);
    for (int id : {Frame::ID_PAD_Button, Frame::ID_Settings_PAD_Button, Frame::ID_Diagnostic_Button})
        click(id);
    auto runTest = [&] {
        ASSERT_TRUE(frame->getDiagnosticCombo()->SetStringSelection("Pads placement icon"));
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        click(Frame::ID_Start_Tests_Button);
    };
    runTest();
    ASSERT_EQ(control(pad->sim().controlPath(), "verdict 0"), "ok");
    runTest();

    // Synchronize in the clock dialog, then Close.
    click(Frame::ID_Back_Diagnostic_Button);
    wxTEST_DIALOG(click(Frame::ID_PADTime_Button), ExpectDialog<TimeDlg>([](TimeDlg* dialog) {
                      wxCommandEvent press(wxEVT_BUTTON, TimeDlg::ID_synchronize_btn);
                      press.SetEventObject(dialog->FindWindow(TimeDlg::ID_synchronize_btn));
                      dialog->GetEventHandler()->ProcessEvent(press);
                      return int(wxID_CANCEL);
                  }));

    click(Frame::ID_Back_PADConfig_Button);
    click(Frame::ID_PAD_History_Button);
    ASSERT_EQ(historyList(frame)->GetItemCount(), 1);
    const PadSummary pad = historyList(frame)->pads()[0];
    ASSERT_TRUE(pad.lastSelfTestUtc.has_value());
    EXPECT_FALSE(pad.lastSelfTestPassed);
    EXPECT_EQ(pad.lastSelfTestDetail, wxString::Format("%d", int(KVLPAD::PADS_PLACEMENT_ICON)));
    EXPECT_NEAR(double(pad.clockOffsetSeconds.value_or(9999)), 0.0, 2.0);

    const std::vector<PadHistoryEntry> rows = PadHistory().entries(pad.serial);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].operation, PadOperation::Link);
    EXPECT_NEAR(double(rows[0].pad.clockOffsetSeconds.value_or(0)), 3600.0, 2.0);
    EXPECT_EQ(rows[1].operation, PadOperation::SelfTest);
    EXPECT_TRUE(rows[1].succeeded);
    EXPECT_EQ(rows[2].operation, PadOperation::SelfTest);
    EXPECT_FALSE(rows[2].succeeded);
    EXPECT_EQ(rows[2].result, int(KVLPAD::DEVICE_FAULT));
    EXPECT_EQ(rows[3].operation, PadOperation::ClockSet);
    EXPECT_TRUE(rows[3].succeeded);
}

TEST_F(PadHistoryPage, InterruptedEraseIsRecordedAsFailed)
{
    // (An erase that succeeds runs all its passes, about 20 s; one whose PAD
    // is unplugged ends at 1.5 s.)
    PadSimOptions options = EmulatedPad::demoOptions();
    options.eraseDelayMs = 3000;
    options.faults.unplugDuringErase = true;
    start(options);
    download();
    const wxString serial = frame->getPadConnection()->getImageSerial();
    for (const IncidentItem& item : frame->getPadController()->getList())
        ASSERT_EQ(addRecord(item), IncidentCacheReader::ADD_OK);
    runUntil([&] {
        wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                      riskyQuestion("PAD memory erase", kEraseConfirm, wxID_OK), ExpectBox("Communications Error"));
        return true;
    });

    const std::vector<PadHistoryEntry> rows = PadHistory().entries(serial);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].operation, PadOperation::Erase);
    EXPECT_FALSE(rows[2].succeeded);
    EXPECT_EQ(rows[2].result, int(KVLPAD::COMMS_FAIL));
    // Nothing was asked of the PAD that had gone.
    EXPECT_FALSE(rows[2].pad.battery.has_value());
    // Every incident downloaded was saved before the erase.
    click(Frame::ID_Back_PADManageEvents_Button);
    click(Frame::ID_PAD_History_Button);
    ASSERT_EQ(historyList(frame)->GetItemCount(), 1);
    EXPECT_EQ(historyList(frame)->pads()[0].unsavedIncidents, 0);
}

TEST_F(PadHistoryPage, ExportWritesTheTableAsCsv)
{
    start();
    download();
    click(Frame::ID_Back_PADManageEvents_Button);
    click(Frame::ID_PAD_History_Button);
    ASSERT_EQ(historyList(frame)->GetItemCount(), 1);
    const wxString serial = historyList(frame)->pads()[0].serial;

    // Typed without its extension, which the export adds.
    const wxString typed = env->dir().file("workshop");
    const wxString written = typed + ".csv";
    wxTEST_DIALOG(click(Frame::ID_History_Export_Button), chooseFile(typed),
                  ExpectBox("Export", "The PAD history was exported to " + written + "."));
    const std::string csv = ReadFileBytes(written);
    EXPECT_EQ(csv.rfind("serial,model,software,memory_bytes,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\r\n" + serial.ToStdString() + ",standard,"), std::string::npos) << csv;

    // Asked before replacing: No leaves the file as it was, Yes replaces it.
    ASSERT_TRUE(env->dir().write("workshop.csv", "kept"));
    wxTEST_DIALOG(click(Frame::ID_History_Export_Button), chooseFile(written),
                  wxExpectModal<wxGenericMessageDialog>(wxNO));
    EXPECT_EQ(ReadFileBytes(written), "kept");
    wxTEST_DIALOG(click(Frame::ID_History_Export_Button), chooseFile(written),
                  wxExpectModal<wxGenericMessageDialog>(wxYES), ExpectBox("Export"));
    EXPECT_EQ(ReadFileBytes(written), csv);
}

TEST_F(PadHistoryPage, DatabaseThatCannotBeUsedNeitherStopsTheDownloadNorIsTouched)
{
    // A FIFO in the database's place: never opened, so never waited on, and
    // left there. (start() as the fixture does it, the FIFO made before the
    // window links the PAD.)
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    env = std::make_unique<PrefsTestEnvironment>();
    for (const char* folder : {"VeyOptions", "Translation", "CordaImages"})
        copyFolder(StageDir() + "/" + folder, env->dir().file(folder));
    pad = std::make_unique<EmulatedPad>(EmulatedPad::demoOptions());
    ASSERT_EQ(::mkfifo("devices.sqlite", 0600), 0);
    frame = new Frame(nullptr, "en");
    frame->Show();
    download();
    EXPECT_GT(frame->getIncidentList()->GetItemCount(), 0);
    click(Frame::ID_Back_PADManageEvents_Button);
    click(Frame::ID_PAD_History_Button);
    EXPECT_EQ(historyList(frame)->GetItemCount(), 0);
    EXPECT_NE(logText().Find("PAD history devices.sqlite: not a regular file"), wxNOT_FOUND) << logText();
    // The page says why it lists nothing.
    bool told = false;
    for (wxWindow* child : historyList(frame)->GetParent()->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->IsShown())
            told = told || text->GetLabel().StartsWith("devices.sqlite is not a regular file.");
    EXPECT_TRUE(told);
    struct stat st {};
    ASSERT_EQ(::lstat("devices.sqlite", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
