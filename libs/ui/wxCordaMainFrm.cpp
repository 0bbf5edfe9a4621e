#include "wxCordaMainFrm.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/splash.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "AtomicFile.h"
#include "CordaArtProvider.h"
#include "CacheTransaction.h"
#include "CordaMessageBox.h"
#include "DeviceChangeMonitor.h"
#include "DeviceNoticeWatch.h"
#include "EcgCacheFile.h"
#include "FATController.h"
#include "GuiServices.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "InstallLayout.h"
#include "KVLPAD.h"
#include "LogTarget.h"
#include "PADController.h"
#include "PadHistoryRecorder.h"
#include "RecordJournal.h"
#include "StartupPauses.h"
#include "UserFiles.h"
#include "VeyEventConfig.h"

wxBEGIN_EVENT_TABLE(wxCordaMainFrm, wxFrame)
    EVT_CLOSE(wxCordaMainFrm::wxCordaMainFrmClose)
    EVT_BUTTON(ID_Exit_Button, wxCordaMainFrm::OnExitClick)
    EVT_BUTTON(ID_Prefs_Button, wxCordaMainFrm::OnPassClick)
    EVT_BUTTON(ID_PADTime_Button, wxCordaMainFrm::OnPADTimeClick)
    EVT_BUTTON(ID_PADConfig_Button, wxCordaMainFrm::OnPADConfigClick)
    EVT_BUTTON(ID_PAD_Button, wxCordaMainFrm::OnPADClick)
    EVT_BUTTON(ID_Open_ManagedEvents_Button, wxCordaMainFrm::switchToPane)
    EVT_BUTTON(ID_Settings_PAD_Button, wxCordaMainFrm::switchToPane)
    EVT_BUTTON(ID_PDU_Button, wxCordaMainFrm::OnPDUClick)
    EVT_BUTTON(ID_Download_PDU_Button, wxCordaMainFrm::OnPDUDownloadClick)
    EVT_BUTTON(ID_Settings_PDU_Button, wxCordaMainFrm::OnPDUConfigClick)
    EVT_BUTTON(ID_Download_Button, wxCordaMainFrm::OnPADDownloadClick)
    EVT_BUTTON(ID_View_Download_Button, wxCordaMainFrm::OnViewDownloadClick)
    EVT_BUTTON(ID_Erase_Button, wxCordaMainFrm::OnEraseClick)
    EVT_BUTTON(ID_Archive_Log_Button, wxCordaMainFrm::OnArchiveBtnClick)
    EVT_LIST_ITEM_ACTIVATED(ID_Incident_List, wxCordaMainFrm::OnViewActivated)
    EVT_BUTTON(ID_View_Event_Button, wxCordaMainFrm::OnViewSavedRecordClick)
    EVT_LIST_ITEM_ACTIVATED(ID_Open_Incident_List, wxCordaMainFrm::OnViewSavedActivated)
    EVT_BUTTON(ID_Export_Button, wxCordaMainFrm::OnExportClick)
    EVT_BUTTON(ID_Import_Button, wxCordaMainFrm::OnImportClick)
    EVT_BUTTON(ID_Delete_Button, wxCordaMainFrm::OnDeleteClick)
    EVT_TIMER(ID_ERASE_TIMER, wxCordaMainFrm::eraseCounterUpdate)
    EVT_BUTTON(ID_Back_PAD_Button, wxCordaMainFrm::OnBackClick)
    EVT_BUTTON(ID_Back_PDU_Button, wxCordaMainFrm::OnBackClick)
    EVT_BUTTON(ID_Back_Event_Button, wxCordaMainFrm::OnBackClick)
    EVT_BUTTON(ID_Back_PADConfig_Button, wxCordaMainFrm::OnBackClick)
    EVT_BUTTON(ID_Back_Diagnostic_Button, wxCordaMainFrm::OnBackClick)
    EVT_BUTTON(ID_Back_PADManageEvents_Button, wxCordaMainFrm::OnBackClick)
wxEND_EVENT_TABLE()

wxCordaMainFrm::wxCordaMainFrm(wxWindow* parent, const wxString& localeStr, wxWindowID id,
                               const wxString& title, const wxPoint& pos, const wxSize& size,
                               long style)
    : m_localeStr(localeStr)
{
    mi_currentPage = mainPage;
    GuiServices::installOnce();
    init();
    removeInterruptedWrites();
    checkConnections();
    // Without a catalogue there is no program: find out before any window exists.
    if (!checkVeyOptions() || !buildEventList()) {
        // The file found, else the English one, which every installation has.
        const wxString found = findVeyOptions();
        wxFileName shown = found.empty() ? wxFileName(InstallLayout::ShippedPath("VeyOptions"), "en_veyoptions.conf")
                                         : wxFileName(found);
        shown.MakeAbsolute();
        wxLogError("No usable event catalogue: %s", shown.GetFullPath());
        throw CatalogueError(wxString::Format(_("Corda ZOR cannot start, because its event catalogue\n%s\n"
                                                "is missing, cannot be read or lists no events.\n\n"
                                                "Please install Corda ZOR again."),
                                              shown.GetFullPath())
                                 .ToStdString(wxConvUTF8));
    }

    Create(parent, id, title, pos, size, style, "frame");
    createCordaGUIControls();
    showSplashScreen();
    initSizers();
    createPADSizer();
    createPDUSizer();
    createSettingsSizer();
    createDiagnosticSizer();
    removeRepositoryLeftoversWhenDrawn();
    startDeviceWatch();
    // A record cache that exists but cannot be read has been left as it is and
    // stays read-only: say so once, over the window, when it is on screen.
    if (mp_cacheDB && mp_cacheDB->isReadOnly())
        CallAfter([this] {
            CordaMessageBox(mp_cacheDB->readOnlyMessage(), _("Warning"), wxOK | wxICON_WARNING, this);
        });
}

wxCordaMainFrm::~wxCordaMainFrm()
{
    m_deviceTimer.Stop();
    mp_deviceNotices.reset();
    if (mp_timer)
        mp_timer->Stop();
    KVLPAD::CleanUp();
    mp_cacheDB.reset();
    mp_pc.reset();
    mp_fc.reset();
    mp_eventlist.reset();
    mp_padConnection.reset();
    if (mp_incidentList)
        mp_incidentList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    mp_imageListSmall.reset();
    // The log target (and its file) stays until the process ends, so that
    // whatever runs after the window still writes to "logFile.txt".
}

void wxCordaMainFrm::init()
{
    mp_imageListSmall.reset();
    mp_padConnection.reset();
    mp_cacheDB.reset();
    mp_timer.reset();
    mi_maxH = 0;
    mi_maxW = 0;
    mi_approxEraseCount = 0;
    mb_padTestActive = false;
    m_DARK_GREEN = wxTheColourDatabase->Find("MEDIUM FOREST GREEN");

    // A regular file only: opening a FIFO for writing would wait for a reader.
    const int fd = UserFiles::OpenRegular("logFile.txt", O_WRONLY | O_CREAT | O_TRUNC);
    mp_err = fd < 0 ? nullptr : fdopen(fd, "w");
    if (fd >= 0 && !mp_err)
        ::close(fd);
    wxLog::SetVerbose(true);
    wxLog::SetLogLevel(wxLOG_Info);
    delete wxLog::SetActiveTarget(new LogTarget(mp_err));
}

void wxCordaMainFrm::checkConnections()
{
    if (mp_padConnection)
        return;
    auto link = std::make_unique<KVLPAD>(0);
    if (link->didInitialise()) {
        mp_padConnection = std::move(link);
        padHistory().linked(*mp_padConnection);
    }
}

wxString wxCordaMainFrm::findVeyOptions() const
{
    return findVeyOptionsFor(m_localeStr);
}

wxString wxCordaMainFrm::findVeyOptionsFor(const wxString& localeStr)
{
    const wxString name = localeStr + "_veyoptions.conf";
    const wxString candidates[] = {
        wxFileName(InstallLayout::ShippedPath("VeyOptions"), name).GetFullPath(),
        wxFileName(InstallLayout::ShippedPath("VeyOptions"), "en_veyoptions.conf").GetFullPath(),
        wxFileName(InstallLayout::ShippedPath(".." + wxString(wxFILE_SEP_PATH) + "VeyOptions"), name)
            .GetFullPath(),
    };
    for (const wxString& candidate : candidates)
        if (wxFileName::FileExists(candidate))
            return candidate;
    return wxString();
}

bool wxCordaMainFrm::checkVeyOptions()
{
    wxString file = findVeyOptions();
    if (file.empty()) {
        mp_padConnection.reset();
        return false;
    }
    wxFileName full(file);
    full.MakeAbsolute();
    mp_eventlist = std::make_unique<VeyEventConfig>(full.GetFullPath());
    return true;
}

bool wxCordaMainFrm::buildEventList()
{
    if (mp_eventlist->didInitialise() && !mp_eventlist->hasEventEntries())
        wxLogError("The event catalogue holds no event entry");
    if (mp_eventlist->didInitialise() && mp_eventlist->hasEventEntries()) {
        mp_pc = std::make_unique<PADController>(mp_padConnection.get(), *mp_eventlist);
        mp_fc = std::make_unique<FATController>(*mp_eventlist);
        mp_cacheDB = std::make_unique<IncidentCacheReader>();
        // A change that a program killed part-way left in the journal is
        // finished or undone now (or at the next change, while another
        // window holds the records). Without a journal there is nothing to
        // finish, and reading the cache again would only double the load.
        if (RecordJournal::exists(mp_cacheDB->folder()))
            CacheTransaction recovery(*mp_cacheDB, 1000);
        return true;
    }
    mp_padConnection.reset();
    mp_eventlist.reset();
    return false;
}

void wxCordaMainFrm::showSplashScreen()
{
    // Without the pause (tests and the start-up benchmark) the picture would
    // be on screen for no time at all: mapping and painting it is only cost.
    if (!StartupPauses::enabled())
        return;
    const wxString folder = InstallLayout::ShippedPath("CordaImages" + wxString(wxFILE_SEP_PATH) + "Splash");
    const wxString path = wxFileName(folder, "brenlow.bmp").GetFullPath();
    if (!wxFileName::FileExists(path))
        return;
    wxImage image;
    {
        wxLogNull quiet; // a damaged picture is not worth a message
        if (!image.LoadFile(path, wxBITMAP_TYPE_BMP) || !image.IsOk())
            return;
    }
    if (wxLocale::GetSystemLanguage() == wxLANGUAGE_HEBREW)
        image = image.Mirror(true);
    auto* splash = new wxSplashScreen(wxBitmap(image), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT,
                                      0, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSIMPLE_BORDER | wxSTAY_ON_TOP);
    // Keep the picture painted while it is on screen.
    wxStopWatch watch;
    const long pause = 1000;
    do {
        wxTheApp->Yield(true);
        if (watch.Time() < pause)
            wxMilliSleep(10);
    } while (watch.Time() < pause);
    splash->Destroy();
    wxTheApp->Yield(true);
}

void wxCordaMainFrm::removeInterruptedWrites()
{
    for (const char* folder : {".", "PAD BIN"})
        AtomicFile::RemoveLeftovers(folder);
    // The filtered ECG of incidents a run that crashed or was killed had open;
    // those another running instance holds stay.
    EcgCacheFile::RemoveLeftovers(".");
}

void wxCordaMainFrm::removeRepositoryLeftoversWhenDrawn()
{
    // "Repository" holds three or four files a record: with many records its
    // listing alone takes a tenth of a second, so it is looked through once
    // the window has been drawn. A temporary a live writer holds stays.
    auto done = std::make_shared<bool>(false);
    mp_mainPanel->Bind(wxEVT_PAINT, [this, done](wxPaintEvent& event) {
        event.Skip();
        if (*done)
            return;
        *done = true;
        CallAfter([] { AtomicFile::RemoveLeftovers("Repository"); });
    });
}

void wxCordaMainFrm::warnIfWorkDirReadOnly()
{
    if (UserFiles::CanCreateFilesIn("."))
        return;
    wxLogWarning("The working directory %s is not writable", wxGetCwd());
    CordaMessageBox(wxString::Format(_("Corda ZOR cannot save anything in its working folder\n%s\n\n"
                                       "Events, PAD memory archives and the language choice cannot be "
                                       "saved until the folder can be written to. Please check its "
                                       "permissions."),
                                     wxGetCwd()),
                    _("Warning"), wxOK | wxICON_WARNING, this);
}

void wxCordaMainFrm::CordaClose()
{
    Destroy();
}

void wxCordaMainFrm::OnExitClick(wxCommandEvent&)
{
    CordaClose();
}

void wxCordaMainFrm::wxCordaMainFrmClose(wxCloseEvent&)
{
    Destroy();
}
