// The main window with an emulated PAD over the real socket link: the link's
// life as devices come and go, PAD Data, View, Erase and Save All.
#include <gtest/gtest.h>

#include <memory>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "Incident.h"
#include "ShownTime.h"
#include "KVLPAD.h"
#include "PADController.h"
#include "PadWindowFixture.h"
#include "PasswordDlg.h"

// Plug, PAD page, unplug back to the main page from anywhere, replug: a new
// link each time and never a message.
TEST_F(PadWorkflow, LinkFollowsThePlug)
{
    start(EmulatedPad::quickOptions());
    ASSERT_NE(frame->getPadConnection(), nullptr) << "a PAD present at start-up is linked";
    click(Frame::ID_PAD_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::PADMain);
    click(Frame::ID_Settings_PAD_Button);
    ASSERT_EQ(frame->getCurrentPage(), Frame::settingsPAD);

    pad->sim().unplug();
    ASSERT_TRUE(pad->sim().waitAttached(false, 2000));
    frame->OnDeviceChange();
    EXPECT_EQ(frame->getPadConnection(), nullptr);
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);

    pad->sim().replug();
    ASSERT_TRUE(pad->sim().waitAttached(true, 2000));
    frame->OnDeviceChange();
    ASSERT_NE(frame->getPadConnection(), nullptr);
    EXPECT_TRUE(frame->getPadConnection()->commsGood());
    EXPECT_EQ(frame->getPadController()->getList().size(), 0u);
    click(Frame::ID_PAD_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::PADMain);
}

// A notice that arrives while a modal dialog is open leaves the link alone
// until the dialog is done; then the lost PAD is dropped.
TEST_F(PadWorkflow, DeviceNoticeWaitsForAModalDialog)
{
    start(EmulatedPad::quickOptions());
    KVLPAD* link = frame->getPadConnection();
    ASSERT_NE(link, nullptr);
    wxDialog dialog(frame, wxID_ANY, "busy with the PAD");
    bool linkKeptWhileModal = false;
    dialog.CallAfter([&] {
        pad->sim().unplug();
        pad->sim().waitAttached(false, 2000);
        frame->deviceNotice();
        linkKeptWhileModal = frame->getPadConnection() == link && frame->isDeviceChangePending();
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_TRUE(linkKeptWhileModal);
    frame->deviceNotice();
    EXPECT_EQ(frame->getPadConnection(), nullptr);
    EXPECT_FALSE(frame->isDeviceChangePending());
}

// PAD Data lists the demo incidents with their local dates, icons and colours.
TEST_F(PadWorkflow, PadDataListsIncidents)
{
    start();
    // The second demo incident has been saved before.
    const ArrayOfIncidentItems* items = nullptr;
    download();
    items = &frame->getPadController()->getList();
    ASSERT_EQ(items->size(), 4u);
    wxListView* list = frame->getIncidentList();
    ASSERT_EQ(list->GetItemCount(), 4);

    wxDateTime first = (*items)[0].getIncTime();
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(0, 1), ShownTime::Date(first));
    EXPECT_EQ(list->GetItemText(0, 2), ShownTime::TimeOfDay(first));
    EXPECT_GT((*items)[0].getEcgSamples(), 180 * 170);
    EXPECT_EQ(list->GetItemText(0, 3), ShownTime::Duration((*items)[0].getEcgSamples()));
    // Rescues: blank; automatic starts: clock when passed, clock-fail when failed.
    EXPECT_EQ(rowImage(0), 0);
    EXPECT_EQ(rowImage(1), 0);
    EXPECT_EQ(rowImage(2), 3);
    EXPECT_EQ(rowImage(3), 4);

    // A record of the second incident and of an automatic start: tick and green, clock kept.
    for (size_t i : {size_t(1), size_t(3)})
        ASSERT_EQ(addRecord((*items)[i]), IncidentCacheReader::ADD_OK);
    frame->updateIncidentList(*items);
    EXPECT_EQ(rowImage(1), 1);
    EXPECT_EQ(rowImage(3), 4);
    EXPECT_EQ(list->GetItemTextColour(1), wxTheColourDatabase->Find("MEDIUM FOREST GREEN"));
    EXPECT_EQ(list->GetItemTextColour(3), wxTheColourDatabase->Find("MEDIUM FOREST GREEN"));
    EXPECT_NE(list->GetItemTextColour(0), wxTheColourDatabase->Find("MEDIUM FOREST GREEN"));
    EXPECT_EQ(frame->countUnsavedIncidents(), 2);
}

// Erase: the password and the first question can stop it; nothing else happens then.
TEST_F(PadWorkflow, EraseStopsWhenRefused)
{
    start();
    download();
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_CANCEL));
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                  riskyQuestion("PAD memory erase", "Please confirm that you wish to delete the record", wxID_NO));
    EXPECT_EQ(frame->getIncidentList()->GetItemCount(), 4);
    EXPECT_TRUE(frame->FindWindow(Frame::ID_Archive_Log_Button)->IsEnabled());
    // Four unsaved incidents: the second question counts them; No stops the erase.
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                  riskyQuestion("PAD memory erase", "Please confirm that you wish to delete the record", wxID_OK),
                  riskyQuestion("PAD memory erase",
                           "There are 4 events in the PAD memory that have not been downloaded\nContinue erase?",
                           wxID_NO));
    EXPECT_EQ(frame->getIncidentList()->GetItemCount(), 4);
}

// The three outcomes of an erase, and what every outcome leaves behind.
TEST_F(PadWorkflow, EraseOutcomes)
{
    const struct {
        const char* name;
        bool unplug;
        bool neverAcked;
        const char* caption;
        const char* status;
    } cases[] = {
        {"success", false, false, "Erase Status", "Erase Succeeded"},
        {"unplugged", true, false, "Communications Error", "Erase action incomplete"},
    };
    for (const auto& c : cases) {
        PadSimOptions options = EmulatedPad::demoOptions();
        options.faults.unplugDuringErase = c.unplug;
        options.faults.eraseNeverAcked = c.neverAcked;
        start(options);
        download();
        // One incident left unsaved: the question speaks of one event.
        const ArrayOfIncidentItems& items = frame->getPadController()->getList();
        for (size_t i = 1; i < items.size(); ++i)
            ASSERT_EQ(addRecord(items[i]), IncidentCacheReader::ADD_OK);
        wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                      riskyQuestion("PAD memory erase", "Please confirm that you wish to delete the record", wxID_OK),
                      riskyQuestion("PAD memory erase",
                               "There is 1 event in the PAD memory that has not been downloaded\nContinue erase?",
                               wxID_OK),
                      ExpectBox(c.caption));
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), c.status) << c.name;
        EXPECT_EQ(frame->getIncidentList()->GetItemCount(), 0) << c.name;
        EXPECT_FALSE(frame->FindWindow(Frame::ID_Archive_Log_Button)->IsEnabled()) << c.name;
        EXPECT_TRUE(frame->FindWindow(Frame::ID_Erase_Button)->IsEnabled()) << c.name;
        EXPECT_TRUE(frame->getPadController()->needsDownload()) << c.name;
        TearDown();
        frame = nullptr;
    }
}

// An erase the PAD never confirms is a device error that says not to use the PAD.
TEST_F(PadWorkflow, EraseNeverAcknowledged)
{
    PadSimOptions options = EmulatedPad::quickOptions();
    options.faults.eraseNeverAcked = true;
    start(options);
    download();
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                  riskyQuestion("PAD memory erase", "Please confirm that you wish to delete the record", wxID_OK),
                  ExpectBox("Erase Error", "A device error occurred while erasing the memory\n"
                                           "If this problem persists, device service may be required.\n\n"
                                           "DO NOT USE PAD UNTIL SUCCESSFULLY ERASED"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Erase Error");
}

// Save All numbers its archives and stores the image whole as the one entry log.bin.
TEST_F(PadWorkflow, SaveAllArchives)
{
    PadSimOptions options = EmulatedPad::demoOptions();
    options.serial = "12345678";
    start(options);
    download();
    for (const char* expected : {"12345678_0.bin", "12345678_1.bin"}) {
        wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button),
                      ExpectBox("Save All Complete",
                                wxString("The file ") + expected + " was saved in the PAD BIN folder."));
        ASSERT_TRUE(wxFileName::FileExists(wxString("PAD BIN/") + expected));
    }
    wxFFileInputStream file("PAD BIN/12345678_0.bin");
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "log.bin");
    std::vector<unsigned char> content(KVLPAD::MEMORY_SIZE_1MB + 1);
    zip.Read(content.data(), content.size());
    ASSERT_EQ(zip.LastRead(), KVLPAD::MEMORY_SIZE_1MB);
    const std::vector<unsigned char> memory = pad->device().memory();
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), content.begin()));
    EXPECT_EQ(std::unique_ptr<wxZipEntry>(zip.GetNextEntry()), nullptr);
}

// A download that failed half-way lists nothing and says so.
TEST_F(PadWorkflow, FailedDownloadIsACommsError)
{
    PadSimOptions options = EmulatedPad::demoOptions();
    options.faults.unplugAfterBlocks = 20;
    start(options);
    click(Frame::ID_PAD_Button);
    wxTEST_DIALOG(click(Frame::ID_Download_Button),
                  ExpectBox("Communications Error", "Check all connections and select option again"));
    EXPECT_EQ(frame->getCurrentPage(), Frame::PADMain);
    EXPECT_EQ(frame->getIncidentList()->GetItemCount(), 0);
}

// The Settings button opens "Change Settings"; a language change the user
// agreed to close for ends the window.
TEST_F(PadWorkflow, SettingsButton)
{
    start(EmulatedPad::quickOptions());
    wxTEST_DIALOG(click(Frame::ID_Prefs_Button), ExpectDialog<PasswordDlg>([](PasswordDlg* dlg) {
                      EXPECT_EQ(dlg->GetTitle(), "Change Settings");
                      return int(wxID_CANCEL);
                  }));
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
    wxTEST_DIALOG(click(Frame::ID_Prefs_Button), ExpectDialog<PasswordDlg>([](PasswordDlg* dlg) {
                      dlg->m_closeApp = true;
                      return int(wxID_OK);
                  }));
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    frame = nullptr; // destroyed by the toolkit at the next idle time
    wxTheApp->ProcessIdle();
}
