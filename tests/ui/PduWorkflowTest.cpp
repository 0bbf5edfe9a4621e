// The PDU pages in the real main window, on memory-card folders written by
// the card maker and found through CORDA_CARD_ROOTS: the PDU button with and
// without a card, "PDU Data", View and Save of a card incident, a card taken
// out before View, damaged cards and incidents that cannot be read, and the
// PDU Configuration view.
#include <cstdio>
#include <unistd.h>

#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "PadWindowFixture.h"
#include "CardSynthesizer.h"
#include "FATController.h"
#include "PDUConfigDlg.h"
#include "SaveDlg.h"
#include "TraceDlg.h"

namespace {

class PduWorkflow : public PadWindowFixture {
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        unsetenv("CORDA_CARD_ROOTS");
        PadWindowFixture::TearDown();
    }
    // Writes a card into a new folder and lets the program look there.
    wxString insertCard(CardOptions options = CardOptions())
    {
        options.cataloguePath = env->dir().file("VeyOptions/en_veyoptions.conf").utf8_string();
        options.demo = options.incidents.empty();
        CardSynthesizer card(options);
        std::string error;
        const wxString folder = env->dir().file(wxString::Format("media/card%d", ++cards));
        EXPECT_TRUE(card.build(error)) << error;
        EXPECT_TRUE(card.write(folder.utf8_string(), error)) << error;
        setenv("CORDA_CARD_ROOTS", folder.utf8_str(), 1);
        return folder;
    }
    void openCardList()
    {
        click(Frame::ID_PDU_Button);
        ASSERT_EQ(frame->getCurrentPage(), Frame::PDUMain);
        click(Frame::ID_Download_PDU_Button);
        ASSERT_EQ(frame->getCurrentPage(), Frame::downloadPDU);
    }
    // The PDU Configuration view as the main window fills it.
    void checkSettings(const std::function<void(PDUConfigDlg*)>& check)
    {
        wxTEST_DIALOG(click(Frame::ID_Settings_PDU_Button), ExpectDialog<PDUConfigDlg>([&](PDUConfigDlg* dlg) {
                          EXPECT_EQ(dlg->GetTitle(), "PDU Configuration");
                          check(dlg);
                          return wxID_CANCEL;
                      }));
    }
    int cards = 0;
};

} // namespace

// Without a card the PDU button says so and the page stays; with one it
// leads to the PDU page, whose Back returns to the main page.
TEST_F(PduWorkflow, PduButton)
{
    const wxString empty = env->dir().file("media/empty");
    wxFileName::Mkdir(empty, 0700, wxPATH_MKDIR_FULL);
    setenv("CORDA_CARD_ROOTS", empty.utf8_str(), 1);
    wxTEST_DIALOG(click(Frame::ID_PDU_Button),
                  ExpectBox("Card Reader", "Cannot find Card.\nPlease check connections and try again"));
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);

    const wxString card = insertCard();
    click(Frame::ID_PDU_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::PDUMain);
    EXPECT_EQ(frame->getCardDrive(), card);
    click(Frame::ID_Back_PDU_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
}

// PDU Data lists the card's incidents on the device event list page, each
// with the PDU's serial, Erase and Save All disabled; Back leads to the PDU page.
TEST_F(PduWorkflow, PduDataListsTheCardsIncidents)
{
    insertCard();
    openCardList();
    const ArrayOfIncidentItems& list = frame->getCardController()->getList();
    ASSERT_GT(list.size(), 1u);
    wxListView* rows = frame->getIncidentList();
    ASSERT_EQ(rows->GetItemCount(), int(list.size()));
    for (int row = 0; row < rows->GetItemCount(); ++row) {
        EXPECT_EQ(rows->GetItemText(row, 0), wxString::Format("%d", row + 1));
        EXPECT_FALSE(rows->GetItemText(row, 1).empty()) << row;
        EXPECT_EQ(list[size_t(row)].getBatSerNo(), "12P34567890") << row;
        // Automatic starts show their clock icons, the others none.
        EXPECT_EQ(rowImage(row), list[size_t(row)].getIsAutoStart() ? (list[size_t(row)].getAutoStartResult() ? 3 : 4) : 0)
            << row;
    }
    EXPECT_FALSE(frame->FindWindow(Frame::ID_Erase_Button)->IsEnabled());
    EXPECT_FALSE(frame->FindWindow(Frame::ID_Archive_Log_Button)->IsEnabled());
    click(Frame::ID_Back_PADManageEvents_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::PDUMain);
}

// View opens a card incident in the trace dialog; saved there through the
// save flow, it becomes a record and its row gets the tick.
TEST_F(PduWorkflow, ViewAndSaveACardIncident)
{
    insertCard();
    openCardList();
    const wxString name = frame->getCardController()->getList()[0].getSerNumDateTimeRecordName();
    frame->getIncidentList()->Select(0);
    wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectDialog<TraceDlg>([](TraceDlg* dlg) {
                      EXPECT_TRUE(dlg->hasTrace());
                      EXPECT_GT(dlg->getLength(), 0);
                      EXPECT_EQ(dlg->GetTitle(), "*Untitled");
                      EXPECT_TRUE(dlg->isSaveEnabled());
                      wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Save_Button), ExpectDialog<SaveDlg>([](SaveDlg* save) {
                                        save->getSurnameTxt()->SetValue("Doe");
                                        save->getFornameTxt()->SetValue("Jane");
                                        Click(save, SaveDlg::ID_Save_Btn);
                                        return save->GetReturnCode() == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
                                    }),
                                    ExpectBox("Save Status", "Event successfully saved"));
                      EXPECT_FALSE(dlg->isSaveEnabled());
                      return wxID_CANCEL;
                  }));
    EXPECT_GE(frame->getCacheDB()->indexOf(name), 0);
    EXPECT_EQ(rowImage(0), 1);
    EXPECT_EQ(frame->getOpenSavedList()->GetItemCount(), 1);
}

// A card taken out (or its files gone) between listing and View: the
// communications error, no dialog, the list stays.
TEST_F(PduWorkflow, CardRemovedBeforeView)
{
    const wxString card = insertCard();
    openCardList();
    const int rows = frame->getIncidentList()->GetItemCount();
    for (const char* file : {"events.dat", "data.dat", "config.dat"})
        ASSERT_TRUE(wxRemoveFile(card + "/" + file)) << file;
    frame->getIncidentList()->Select(0);
    wxTEST_DIALOG(click(Frame::ID_View_Download_Button),
                  ExpectBox("Communications Error", "Check all connections and select option again"));
    EXPECT_EQ(frame->getCurrentPage(), Frame::downloadPDU);
    EXPECT_EQ(frame->getIncidentList()->GetItemCount(), rows);
    // PDU Data and PDU Settings on the empty reader say the same.
    click(Frame::ID_Back_PADManageEvents_Button);
    wxTEST_DIALOG(click(Frame::ID_Download_PDU_Button), ExpectBox("Communications Error"));
    wxTEST_DIALOG(click(Frame::ID_Settings_PDU_Button), ExpectBox("Communications Error"));
}

// The PDU Configuration view shows the card's settings; a short config.dat
// shows "Unknown" for the fields past its end, the battery included.
TEST_F(PduWorkflow, PduSettingsShowTheCardsConfiguration)
{
    struct Case {
        const char* what;
        CardOptions options;
        const char *volume, *language, *metronome, *duration, *rate, *expiry, *version, *serial, *battery;
    };
    auto card = [](const std::function<void(CardOptions&)>& change) {
        CardOptions o;
        change(o);
        return o;
    };
    const Case cases[] = {
        // The demo card's pads were attached: its battery is used up.
        {"old", card([](CardOptions& o) {
             o.language = 69;
             o.volume = 2;
             o.metronome = 0x18;
             o.cprDuration = 255;
             o.cprRate = 110;
         }),
         "Med", "German", "Disabled", "125 Secs", "110 BPM", "01/12/2017", "3.1.4", "12P34567890",
         "Battery Expired"},
        // Language 22 is undefined; no PDU serial in the identity block.
        {"undefined", card([](CardOptions& o) {
             o.language = 22;
             o.volume = 9;
             o.pduSerial = "";
         }),
         "Max", "Undefined", "Enabled", "120 Secs", "100 BPM", "01/12/2017", "3.1.4", "Unknown",
         "Battery Expired"},
        // config.dat cut after the language and volume: the rest is unknown.
        {"short", card([](CardOptions& o) { o.faults.configLength = 515; }), "High", "English", "Unknown", "Unknown",
         "Unknown", "Unknown", "3.1.4", "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        insertCard(c.options);
        click(Frame::ID_PDU_Button);
        checkSettings([&](PDUConfigDlg* dlg) {
            EXPECT_EQ(dlg->getSpeakerVolumeText(), c.volume);
            EXPECT_EQ(dlg->getLanguageText(), c.language);
            EXPECT_EQ(dlg->getMetronomeText(), c.metronome);
            EXPECT_EQ(dlg->getCPRDurationText(), c.duration);
            EXPECT_EQ(dlg->getCPRRateText(), c.rate);
            EXPECT_EQ(dlg->getExpiryDateText(), c.expiry);
            EXPECT_EQ(dlg->getSoftwareVerText(), c.version);
            EXPECT_EQ(dlg->getSerialNumberText(), c.serial);
            EXPECT_EQ(dlg->getCapacityNote(), c.battery);
            EXPECT_EQ(dlg->getCapacityGauge()->GetValue(), 0);
        });
        click(Frame::ID_Back_PDU_Button);
    }
}

// The battery of a PDU made 8 months ago has (66 - 8) / 60 of its capacity
// left; once the card's log shows pads attached, it is used up.
TEST_F(PduWorkflow, PduSettingsBatteryGauge)
{
    const wxDateTime made = wxDateTime::Today().Subtract(wxDateSpan::Months(8));
    CardOptions options;
    options.madeDay = made.GetDay();
    options.madeMonth = made.GetMonth() + 1;
    options.madeYear = made.GetYear();
    // The demo incidents, with pads attached.
    CardOptions withPads = options;
    // Only automatic starts: the pads are never attached.
    CardIncidentSpec selfTest;
    selfTest.incident.startUtc = PadDateTime{2024, 6, 1, 3, 0, 0};
    selfTest.incident.autoStart = true;
    options.incidents = {selfTest};

    insertCard(options);
    click(Frame::ID_PDU_Button);
    checkSettings([](PDUConfigDlg* dlg) {
        EXPECT_EQ(dlg->getCapacityGauge()->GetValue(), 97);
        EXPECT_TRUE(dlg->getCapacityGauge()->IsEnabled());
        EXPECT_EQ(dlg->getCapacityNote(), "");
    });
    click(Frame::ID_Back_PDU_Button);

    insertCard(withPads);
    click(Frame::ID_PDU_Button);
    checkSettings([](PDUConfigDlg* dlg) {
        EXPECT_EQ(dlg->getCapacityGauge()->GetValue(), 0);
        EXPECT_EQ(dlg->getCapacityNote(), "Battery Expired");
    });
}

namespace {
const char* DamagedCard = "The memory card is damaged: its files are larger than a PDU's card can hold.\n"
                          "No incident was read from it.";
const char* DamagedIncident = "This incident cannot be read: the memory card is damaged, since the incident would be "
                              "longer than a PDU can record.\nThe card's other incidents can still be viewed.";
const char* ReadFailed = "The memory card could not be read: a file on it ended early or the card reported an "
                         "error.\nNothing was opened or saved. Check the card and the card reader and try again.";
} // namespace

// A card larger than any a PDU takes (a sparse 64 GiB data.dat) is damaged:
// PDU Data lists nothing and PDU Settings shows nothing, each saying why.
TEST_F(PduWorkflow, CardLargerThanAPduTakesIsDamaged)
{
    CardOptions options;
    options.dataSize = 64LL * 1024 * 1024 * 1024;
    insertCard(options);
    click(Frame::ID_PDU_Button);
    wxTEST_DIALOG(click(Frame::ID_Download_PDU_Button), ExpectBox("Card Reader", DamagedCard));
    EXPECT_EQ(frame->getCurrentPage(), Frame::PDUMain);
    EXPECT_TRUE(frame->getCardController()->getList().empty());
    wxTEST_DIALOG(click(Frame::ID_Settings_PDU_Button), ExpectBox("Card Reader", DamagedCard));
}

// A card incident that cannot be read whole opens no trace dialog and so
// cannot be saved: the user is told, and the list stays as it was.
TEST_F(PduWorkflow, IncidentThatCannotBeReadOpensNothing)
{
    struct Case {
        const char* what;
        CardOptions options;
        long long cutDataTo; // data.dat cut to this many bytes after the listing; -1 not cut
        const char* message;
    };
    CardOptions longest;
    CardIncidentSpec one;
    one.incident.startUtc = PadDateTime{2024, 6, 1, 8, 0, 0};
    longest.incidents = {one};
    longest.dataSize = (FATController::LONGEST_INCIDENT_SECTORS + 64) * 512;
    longest.faults.signalEnd = FATController::LONGEST_INCIDENT_SECTORS; // a sector longer than the longest
    const Case cases[] = {
        // The card changed after the listing: the first incident's signal is gone.
        {"data.dat cut", CardOptions(), 512, ReadFailed},
        {"longer than a PDU records", longest, -1, DamagedIncident},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString card = insertCard(c.options);
        openCardList();
        const wxString name = frame->getCardController()->getList()[0].getSerNumDateTimeRecordName();
        const int rows = frame->getIncidentList()->GetItemCount();
        if (c.cutDataTo >= 0) {
            ASSERT_EQ(::truncate((card + "/data.dat").fn_str(), c.cutDataTo), 0);
        }
        frame->getIncidentList()->Select(0);
        wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectBox("Card Reader", c.message));
        EXPECT_EQ(frame->getCurrentPage(), Frame::downloadPDU);
        EXPECT_EQ(frame->getIncidentList()->GetItemCount(), rows);
        EXPECT_EQ(frame->getCacheDB()->indexOf(name), -1);
        EXPECT_EQ(rowImage(0), 0);
        click(Frame::ID_Back_PADManageEvents_Button);
        click(Frame::ID_Back_PDU_Button);
    }
}
