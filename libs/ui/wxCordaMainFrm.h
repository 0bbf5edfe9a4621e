#pragma once
// The one main window: a fixed-size frame of pages of picture buttons with a
// picture column on the left, the hub that owns the event catalogue, the
// extractors, the record cache and the PAD link for the whole run.
//
// Its methods live in files grouped by workflow:
//   wxCordaMainFrm.cpp          construction, start-up checks, splash, closing
//   wxCordaMainFrmPages.cpp     controls, page sizers, navigation, mirroring
//   wxCordaMainFrmDevice.cpp    PAD link life: device changes, PAD button
//   wxCordaMainFrmPAD.cpp       PAD download, view, erase and Save All
//   wxCordaMainFrmRecords.cpp   saved records page: list, view, delete
//   wxCordaMainFrmArchive.cpp   saved records page: export and import
//   wxCordaMainFrmSettings.cpp  application settings
//   wxCordaMainFrmMaintenance.cpp  PAD maintenance: the PAD's clock
//   wxCordaMainFrmCard.cpp      PDU memory card: finding it, listing, configuration
//   wxCordaMainFrmDiagnostics.cpp  diagnostics page: test table, icon, beep and key tests
//   wxCordaMainFrmChargeTest.cpp   diagnostics page: the capacitor charge-up test
//   wxCordaMainFrmPADSettings.cpp  PAD maintenance: the PAD's settings
//   wxCordaMainFrmHistory.cpp   the PAD history: its page, its rows, CSV export

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxBitmapBundle;
class wxBoxSizer;
class wxSizer;
class wxComboBox;
class wxEventLoopBase;
class wxImageList;
class wxListEvent;
class wxListView;
class wxPanel;
class wxProgressDialog;
class wxStaticText;

class DeviceChangeMonitor;
class DeviceNoticeWatch;
class FATController;
class FSTCanvas;
class Incident;
class IncidentItem;
class IncidentCacheReader;
class KVLPAD;
class MyStaticBitmap;
class PADController;
class PadHistoryList;
class PadHistoryRecorder;
class SavedRecordsList;
class VeyEventConfig;

// Construction fails with this when there is no usable event catalogue: no
// file, one that cannot be read, or one without any event entry. what() is
// the message for the user, in the program's language.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class wxCordaMainFrm : public wxFrame {
public:
    // Diagnostic test results.
    enum { BATTERY_EMPTY = -99, INSERT_TIMEOUT = -98, CHARGE_ABORTED = -97, SUCCESS_NO_MSG = -96 };
    // The least space between the captions of picture buttons side by side.
    static constexpr int CAPTION_GAP = 12;

    // One row of the diagnostic test table: the text of the test list, the
    // line shown in the status bar and the PAD's self-test number.
    class TestDescriptor {
    public:
        TestDescriptor() = default;
        TestDescriptor(const wxString& description, const wxString& details, int id)
            : m_description(description), m_detailed(details), mi_testID(id)
        {
        }
        int getID() const { return mi_testID; }
        const wxString& getDescription() const { return m_description; }
        const wxString& getDetails() const { return m_detailed; }

    private:
        wxString m_description;
        wxString m_detailed;
        int mi_testID = 0;
    };

    // Page numbers.
    enum {
        mainPage = 0,
        PADMain = 1,
        downloadPAD = 2,
        erasePAD = 3,
        openSavedPAD = 4,
        openManagedEvents = 5,
        settingsPAD = 6,
        diagPAD = 7,
        PDUMain = 8,
        downloadPDU = 9,
        historyPAD = 10
    };

    // Control identifiers.
    enum {
        ID_Download_Button = 6000,
        ID_PAD_Button = 6001,
        ID_Exit_Button = 6002,
        ID_Back_PAD_Button = 6003,
        ID_Back_PDU_Button = 6004,
        ID_Back_Event_Button = 6005,
        ID_Back_PADConfig_Button = 6006,
        ID_Back_Diagnostic_Button = 6007,
        ID_Back_PADManageEvents_Button = 6008,
        ID_Open_ManagedEvents_Button = 6009,
        ID_Settings_PAD_Button = 6010,
        ID_Incident_List = 6011,
        ID_View_Event_Button = 6012,
        ID_Open_Incident_List = 6013,
        ID_PADTime_Button = 6014,
        ID_PADConfig_Button = 6015,
        ID_Diagnostic_Button = 6016,
        ID_Tests_Combo = 6017,
        ID_Start_Tests_Button = 6018,
        ID_Beep_Completion_Timer = 6019,
        ID_Push_Key_Timer = 6020,
        ID_Charge_Test_Timer = 6021,
        ID_ERASE_TIMER = 6022,
        ID_View_Download_Button = 6023,
        ID_Export_Button = 6024,
        ID_Import_Button = 6025,
        ID_Delete_Button = 6026,
        ID_Prefs_Button = 6027,
        ID_Erase_Button = 6028,
        ID_PDU_Button = 6031,
        ID_Download_PDU_Button = 6032,
        ID_Settings_PDU_Button = 6033,
        ID_Archive_Log_Button = 6034,
        ID_Export_Files_Button = 6040,
        ID_PAD_History_Button = 6041,
        ID_History_List = 6042,
        ID_History_Entries_Button = 6043,
        ID_History_Export_Button = 6044,
        ID_Back_History_Button = 6045
    };

    // Throws CatalogueError when there is no usable event catalogue, before
    // any window exists.
    wxCordaMainFrm(wxWindow* parent, const wxString& localeStr, wxWindowID id = wxID_ANY,
                   const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize,
                   long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    ~wxCordaMainFrm() override;

    // Start-up steps.
    void init();
    void checkConnections();
    bool checkVeyOptions();
    bool buildEventList();
    wxString findVeyOptions() const;
    // The catalogue file for a locale prefix, searched in the documented order.
    static wxString findVeyOptionsFor(const wxString& localeStr);
    void showSplashScreen();
    // Removes the temporary files of writes that a previous run could not
    // finish, in the folders where the user's data is written, and the ECG
    // cache files of runs that ended without removing them.
    static void removeInterruptedWrites();
    // The same in "Repository", once the window has been drawn.
    void removeRepositoryLeftoversWhenDrawn();
    // Tells the user, once, when nothing can be saved in the working directory.
    void warnIfWorkDirReadOnly();

    // Closing.
    void CordaClose();
    void OnExitClick(wxCommandEvent& event);
    void wxCordaMainFrmClose(wxCloseEvent& event);

    // Pages and navigation.
    void switchToPane(int page);
    void switchToPane(wxCommandEvent& event);
    void OnPADClick(wxCommandEvent& event);
    void OnBackClick(wxCommandEvent& event);
    bool FindDeviceType();
    void showGenericCommsError();
    wxBitmap flipImage(const wxBitmap& bitmap) const;
    // The status bar as at start-up: the welcome text and an empty second field.
    void resetStatusTexts();

    // Device changes: link a PAD when there is no link, drop a link whose PAD
    // is gone (then look once more for a PAD that came straight back).
    void OnDeviceChange();
    // A device-change notice: handled now, or as soon as no modal dialog or
    // device operation is using the link.
    void deviceNotice();
    bool isLinkInUse() const;
    bool isDeviceChangePending() const { return mb_deviceChangePending; }

    // PAD download, view, erase and Save All.
    void OnPADDownloadClick(wxCommandEvent& event);
    void updateIncidentList(const std::vector<IncidentItem>& items);
    void OnViewDownloadClick(wxCommandEvent& event);
    void OnViewActivated(wxListEvent& event);
    void retrieveAndView(int index);
    void OnEraseClick(wxCommandEvent& event);
    void eraseCounterUpdate(wxTimerEvent& event);
    void OnArchiveBtnClick(wxCommandEvent& event);
    // Incidents of the PAD list without a record in the cache.
    int countUnsavedIncidents() const;

    // Saved records page.
    void fillOpenSavedList();
    void OnViewSavedRecordClick(wxCommandEvent& event);
    void OnViewSavedActivated(wxListEvent& event);
    // Opens cache line index in the trace dialog, titled with its record type, Save disabled.
    void viewSaved(int index);
    // The record of cache line index loaded from the repository with its
    // filtered ECG and event list, ready for the trace dialog; null (and a
    // log line) when its files cannot be loaded.
    std::unique_ptr<Incident> loadSavedRecord(int index);
    void OnDeleteClick(wxCommandEvent& event);
    void OnExportClick(wxCommandEvent& event);
    // "Export Files": the selected records as EDF+, WFDB or CSV files (ExportFlow).
    void OnExportFilesClick(wxCommandEvent& event);
    void OnImportClick(wxCommandEvent& event);
    wxListView* getOpenSavedList();

    // Application settings.
    void OnPassClick(wxCommandEvent& event);

    // PDU memory card: the PDU button, "PDU Data" and "PDU Settings".
    void OnPDUClick(wxCommandEvent& event);
    void OnPDUDownloadClick(wxCommandEvent& event);
    void OnPDUConfigClick(wxCommandEvent& event);
    // Finds the card into m_CRDriveStr; tells the user when there is none.
    bool findCRDrive();
    // The PDU serial (two digits, "P", eight digits) in config.dat's identity block.
    bool findPDUSerialNumber(const unsigned char* block, size_t length, wxString& serial) const;
    // The message for a card that could not be listed or read (FATController's
    // result); the communications error for the results that are not the card's.
    void showCardFailure(int result);
    // Months of battery use for a PDU made on that day, today; 66 once the
    // card's log shows that pads were attached.
    int getBatteryUsageMonths(int day, int month, int year);
    FATController* getCardController() const { return mp_fc.get(); }
    const wxString& getCardDrive() const { return m_CRDriveStr; }

    // The PAD history (wxCordaMainFrmHistory.cpp): the workflows record
    // through padHistory(); the page lists one line per PAD.
    PadHistoryRecorder& padHistory();
    void OnPadHistoryClick(wxCommandEvent& event);
    void fillHistoryPage();
    void OnHistoryEntriesClick(wxCommandEvent& event);
    void OnHistoryActivated(wxListEvent& event);
    void OnHistoryExportClick(wxCommandEvent& event);
    // The rows of one line of the page in their dialog.
    void showPadEntries(long line);
    wxListView* getHistoryList();

    // PAD maintenance: "Manage PAD Clock".
    void OnPADTimeClick(wxCommandEvent& event);
    // PAD maintenance: "Edit PAD Configuration" (wxCordaMainFrmPADSettings.cpp).
    void OnPADConfigClick(wxCommandEvent& event);

    // PAD diagnostics page.
    void OnPADDiagnosticClick(wxCommandEvent& event);
    void OnComboChange(wxCommandEvent& event);
    void OnStartClick(wxCommandEvent& event);
    void OnBeepTimer(wxTimerEvent& event);
    void OnKeyTimer(wxTimerEvent& event);
    void OnChargeTestTimer(wxTimerEvent& event);
    void setupTestDescriptors();
    void setupDiagnosticTests();
    // Counts seconds down in status field 1 (offset + seconds ... offset + 1),
    // checking the link before each; false when the PAD was lost.
    bool doCountdownWithCommsCheck(int offset);
    bool doCountdownWithCommsCheck2(int offset, int seconds);
    const std::vector<TestDescriptor>& getTestDescriptors() const { return mp_testDescriptorArray; }
    wxComboBox* getDiagnosticCombo();
    // Every wait of the diagnostic tests is a number of ticks of this length
    // (100 ms); tests and benchmarks may shorten it.
    void setDiagnosticTickMs(int ms) { mi_diagTickMs = ms > 0 ? ms : 1; }

    // Accessors for the workflows and the tests.
    int getCurrentPage() const { return mi_currentPage; }
    bool isPadTestActive() const { return mb_padTestActive; }
    void setPadTestActive(bool active) { mb_padTestActive = active; }
    KVLPAD* getPadConnection() const { return mp_padConnection.get(); }
    VeyEventConfig* getEventConfig() const { return mp_eventlist.get(); }
    IncidentCacheReader* getCacheDB() const { return mp_cacheDB.get(); }
    PADController* getPadController() const { return mp_pc.get(); }
    wxListView* getIncidentList();
    const wxString& getLocaleStr() const { return m_localeStr; }
    wxSize getPageSize() const { return wxSize(mi_maxW, mi_maxH); }
    // A control by its identifier, building the pages not yet built when it
    // is on none of the others.
    using wxFrame::FindWindow;
    wxWindow* FindWindow(long id);
    // What a page needs beside the left column: as measured at start (for
    // the window's size), and as its controls need it once built.
    wxSize startSizeOf(int page) const;
    wxSize builtSizeOf(int page);

    // Picture of the diagnostics canvas chosen by FindDeviceType.
    FSTCanvas* getTestsCanvas();
    // What the diagnostics page tells the user to do, or how the test ended.
    wxStaticText* getTestPrompt();
    // Whether a page's controls exist yet (the pages not shown at start are
    // built when first needed).
    bool isPageBuilt(int page) const;
    // The file in the working directory that remembers the pages' sizes.
    static const char* pageSizesFile();

private:
    // Build steps.
    void createCordaGUIControls();
    void initSizers();
    void createPADSizer();
    void createPDUSizer();
    void createSettingsSizer();
    void createDiagnosticSizer();
    // Pages other than the first few are built when something first needs
    // them; at start they are only measured, for the window's one size.
    struct LaterPage {
        int page;
        wxBoxSizer* wxCordaMainFrm::*sizer;
        void (wxCordaMainFrm::*build)(wxBoxSizer*);
        int proportion;
        int flags;
    };
    static const LaterPage* laterPage(int page);
    // Every page but the main one.
    static const std::array<int, 7>& laterPages();
    // The page whose size stands for page at start.
    static int measuredAs(int page);
    void ensurePage(int page);
    void measureLaterPage(int page);
    // Builders of those pages: controls, or while measuring, spaces of their sizes.
    // The device list, saved records and diagnostics pages have no
    // measuring form: they are measured built.
    void buildDevicePage(wxBoxSizer* page);
    void buildSavedPage(wxBoxSizer* page);
    void buildDiagnosticsPage(wxBoxSizer* page);
    void measureBuiltPage(int page);
    // The sizes of the pages at the last start with the same look (program,
    // language, fonts, theme, time zone), and what makes up that look.
    bool recallPageSizes();
    void rememberPageSizes() const;
    wxString pageLook() const;
    // A page's sizer, or null while it is not built.
    wxSizer* pageSizer(int page) const;
    // The space a page needs beside the left column, the other pages hidden.
    wxSize sizeAlone(wxSizer* page);
    // A page built after start whose size differs from the remembered one:
    // the window grows to fit it, and the next start knows.
    void checkLaterPageSize(int page, const wxSize& size);
    // Gives the window the size of its largest page, once and for all pages.
    void fixWindowSize();
    void finishStartWhenIdle(wxIdleEvent& event);
    wxBitmapButton* archiveButton();
    wxBitmapButton* eraseButton();
    wxButton* startTestButton();
    void buildPadPage(wxBoxSizer* page);
    void buildPduPage(wxBoxSizer* page);
    void buildPadSettingsPage(wxBoxSizer* page);
    void buildHistoryPage(wxBoxSizer* page);
    void bindHistoryHandlers();
    PadHistoryList& historyList();
    // The size a label of the main panel takes, wrapped at wrapWidth if given.
    wxSize textSize(const wxString& text, int wrapWidth = -1);
    void measurePage(wxSizer* page, int number);
    // A picture button with its text beside it, as one row of a page.
    wxBitmapButton* addButtonRow(wxBoxSizer* page, wxWindowID id, const char* picture, bool mirrored,
                                 const wxString& text);
    // A picture button with its text below it, added to a row or column of buttons.
    wxBitmapButton* addCaptionedButton(wxBoxSizer* into, wxWindowID id, const char* picture,
                                       const wxString& text);
    wxBitmapButton* makePictureButton(wxWindowID id, const char* picture, bool mirrored);
    // The left column's graphic of a page, made hidden the first time it is asked for.
    MyStaticBitmap* pageGraphic(MyStaticBitmap* graphic, const char* name);
    MyStaticBitmap* padGraphic() { return mp_padGraphicBitmap = pageGraphic(mp_padGraphicBitmap, "padBM"); }
    MyStaticBitmap* pduGraphic() { return mp_pduGraphicBitmap = pageGraphic(mp_pduGraphicBitmap, "pdu2BM"); }
    void startDeviceWatch();
    void OnDeviceTimer(wxTimerEvent& event);
    void handlePendingDeviceChange();
    void dropPadConnection();
    // Creates the PAD link when there is none and a PAD answers.
    void linkIfPadPresent();
    void setPadConnection(std::unique_ptr<KVLPAD> link);
    // Diagnostic tests.
    void bindDiagnosticHandlers();
    void OnCloseDuringTest(wxCloseEvent& event);
    // Lets the GUI run for ticks diagnostic ticks without using the processor;
    // false when the window is closing and the test should end.
    bool diagnosticWait(int ticks);
    void startTestTimer(int id, int periodTicks);
    void stopTestTimer();
    int runTest(int testID, bool newLabel);
    int runIconTest(int testID, int offset, bool newLabel);
    int runBeepTest();
    int runKeyTest(int testID, bool newLabel);
    int runChargeTest(bool newLabel);
    // Status bar, log and message box for a finished test.
    void reportTestResult(int rtn);
    // The instruction or countdown of the running test, on the page and in the status bar.
    void showTestPrompt(const wxString& text);
    // The verdict in the status bar and, with what to do about it, on the page.
    void showTestVerdict(bool passed, const wxString& verdict, const wxString& detail = wxString());
    static wxString keyPrompt(int testID, int seconds);
    // The picture of an automatic-shock / newer-label / older-label choice.
    int choosePicture(int autoShock, int newLabel, int other, bool isNewLabel) const;
    bool padLinkGood();

    FILE* mp_err = nullptr; // owned by the log target
    wxColour m_DARK_GREEN;
    std::unique_ptr<KVLPAD> mp_padConnection;
    std::unique_ptr<PADController> mp_pc;
    std::unique_ptr<FATController> mp_fc;
    std::unique_ptr<VeyEventConfig> mp_eventlist;
    std::unique_ptr<IncidentCacheReader> mp_cacheDB;
    std::unique_ptr<PadHistoryRecorder> mp_padHistory;
    wxProgressDialog* mp_eraseProg = nullptr;
    wxComboBox* mp_diagnosticCombo = nullptr;
    wxListView* mp_incidentList = nullptr;
    std::unique_ptr<wxTimer> mp_timer;
    std::unique_ptr<wxImageList> mp_imageListSmall;
    FSTCanvas* mp_testsCanv = nullptr;
    wxStaticText* mp_testPrompt = nullptr;
    bool mb_padTestActive = false;
    bool mb_isAutoShock = false;
    wxString m_CRDriveStr;
    wxString m_localeStr;
    wxString m_beepProg;
    int mi_currBeepProgIndex = 0;
    int mi_keySecondsLeft = 0;
    int mi_estSecondsLeft = 0;
    int mi_chargeTicksPassed = 0;
    int mi_base_lang = 0;
    int mi_approxEraseCount = 0;
    int mi_eraseProgressValue = 0;
    int mi_currentPage = mainPage;
    int mi_maxH = 0;
    int mi_maxW = 0;
    int mi_padLabelType = 0;
    int mi_padSpeechChip = 0;
    std::vector<TestDescriptor> mp_testDescriptorArray;
    int mi_diagTickMs = 100;
    int mi_keyTestID = 0;
    bool mb_closeAfterTest = false;
    bool mb_commsErrorShown = false;
    wxEventLoopBase* mp_diagWaitLoop = nullptr;

    wxPanel* mp_mainPanel = nullptr;
    wxBoxSizer* mp_mainSizer = nullptr;
    wxBoxSizer* mp_logoSizer = nullptr;
    wxBoxSizer* mp_mainPageSizer = nullptr;
    wxBoxSizer* mp_padPageSizer = nullptr;
    wxBoxSizer* mp_pduPageSizer = nullptr;
    wxBoxSizer* mp_padSettingsPageSizer = nullptr;
    wxBoxSizer* mp_diagnosticsPageSizer = nullptr;
    wxBoxSizer* mp_deviceEventListPageSizer = nullptr;
    wxBoxSizer* mp_managedEventsPageSizer = nullptr;
    wxBoxSizer* mp_historyPageSizer = nullptr;
    PadHistoryList* mp_historyList = nullptr;
    wxStaticText* mp_historyProblem = nullptr;
    wxButton* mp_startTestButton = nullptr;
    wxBitmapButton* mp_eraseBtn = nullptr;
    wxBitmapButton* mp_archiveBtn = nullptr;
    SavedRecordsList* mp_openSavedList = nullptr;
    MyStaticBitmap* mp_logoBitmap = nullptr;
    MyStaticBitmap* mp_graphicBitmap = nullptr;
    MyStaticBitmap* mp_padGraphicBitmap = nullptr;
    MyStaticBitmap* mp_pduGraphicBitmap = nullptr;
    bool mb_measuring = false;
    bool mb_pageSizesRecalled = false;
    wxSize m_startLogoSize;
    std::map<int, wxSize> m_startPageSizes;
    wxStaticText* mp_ruler = nullptr;
    wxSize m_pictureButtonSize;
    // A button picture as rendered once for every button that shows it.
    struct ButtonPictures {
        wxBitmap normal;
        wxBitmap disabled;
    };
    std::map<std::pair<wxString, bool>, ButtonPictures> m_buttonPictures;

    // Device-change notices, polled from a short timer on the GUI thread.
    std::unique_ptr<DeviceChangeMonitor> mp_deviceMonitor;
    std::unique_ptr<DeviceNoticeWatch> mp_deviceNotices; // goes before the monitor whose descriptors it watches
    wxTimer m_deviceTimer;
    bool mb_deviceChangePending = false;

    wxDECLARE_EVENT_TABLE();
};
