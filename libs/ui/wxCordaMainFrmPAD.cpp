// The device event list page: PAD download, view, erase and Save All.
#include "wxCordaMainFrm.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/progdlg.h>

#include <chrono>
#include <vector>

#include "BasicUI.h"
#include "CordaMessageBox.h"
#include "WorkFolderLock.h"
#include "FATController.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentItem.h"
#include "KVLPAD.h"
#include "PADController.h"
#include "PadHistoryRecorder.h"
#include "PadImageArchive.h"
#include "PasswordProtectionDlg.h"
#include "STDCordaDialog.h"
#include "TraceDlg.h"
#include "ShownTime.h"
#include "art/CordaArtProvider.h"

namespace {

// The values index the incident list's small image list, so their order must match the icons
// buildDevicePage adds: blank, tick, cross, clock, clockFail.
enum ListIcon { ICON_BLANK = 0, ICON_TICK = 1, ICON_CROSS = 2, ICON_CLOCK = 3, ICON_CLOCK_FAIL = 4 };

// The incident's start as a record's date text is stored: the local date,
// the system locale's time of day and the zone. What is shown is ShownTime's.
wxString storedDateText(const wxDateTime& start)
{
    // An invalid start gives an empty text. Otherwise the text is the day, month abbreviation and
    // year, then the locale's time (%X), then the zone name, each part formatted separately and
    // joined.
    return start.IsValid() ? start.Format("%d %b %Y ") + start.Format("%X") + start.Format(" %Z") : wxString();
}

bool isSaved(const IncidentCacheReader* cache, const wxString& recordName)
{
    // A missing cache counts as not saved. indexOf gives a negative index for a record name the
    // cache does not hold.
    return cache && cache->indexOf(recordName) >= 0;
}

// An explicit Yes (the standard dialog ends its Yes with OK). No, Escape and
// the close box are not.
bool isYes(int answer)
{
    return answer == wxID_OK || answer == wxID_YES;
}

// The erase's progress dialog: on screen from the first confirmation until
// the erase ends, however it ends.
class EraseProgress {
public:
    // The dialog has a range of 181, no parent and app-modal behaviour. Storing its pointer in the
    // frame's member lets eraseCounterUpdate advance it on each timer tick.
    explicit EraseProgress(wxProgressDialog*& member)
        : m_member(member),
          m_dialog(std::make_unique<wxProgressDialog>(_("Progress..."), _("Erasing PAD memory"), 181, nullptr,
                                                      wxPD_APP_MODAL | wxPD_AUTO_HIDE))
    {
        m_member = m_dialog.get();
    }
    // The member is cleared before the dialog is hidden and freed, so a later tick finds a null
    // pointer instead of a freed dialog. Every return from OnEraseClick after construction passes
    // through here.
    ~EraseProgress()
    {
        m_member = nullptr;
        m_dialog->Hide();
    }
    EraseProgress(const EraseProgress&) = delete;
    EraseProgress& operator=(const EraseProgress&) = delete;

private:
    // A reference to the frame's own pointer, so this object must not outlive the frame.
    wxProgressDialog*& m_member;
    std::unique_ptr<wxProgressDialog> m_dialog;
};

} // namespace

// Both the link and the PAD controller are needed. A negative fillIncidentList result is recorded
// in the PAD history as a failed download with no names. On success the history gets every listed
// record name, in list order.
void wxCordaMainFrm::OnPADDownloadClick(wxCommandEvent& event)
{
    if (!mp_padConnection || !mp_pc) {
        showGenericCommsError();
        return;
    }
    // What the status bar said about an earlier erase is over.
    resetStatusTexts();
    if (int result = mp_pc->fillIncidentList(); result < 0) {
        wxLogError("PAD Data failed (result %d)", result);
        padHistory().recordDownload(mp_padConnection.get(), false, result, {});
        showGenericCommsError();
        return;
    }
    wxLogMessage("PAD Data: %zu incidents listed", mp_pc->getList().size());
    std::vector<wxString> listed;
    for (const IncidentItem& item : mp_pc->getList())
        listed.push_back(item.getSerNumDateTimeRecordName());
    padHistory().recordDownload(mp_padConnection.get(), true, KVLPAD::SUCCESS, listed);
    updateIncidentList(mp_pc->getList());
    // Erase and Save All become usable only once a download has filled the list. OnEraseClick
    // disables Save All again.
    eraseButton()->Enable();
    archiveButton()->Enable();
    // The page comes from the clicked button's id: ID_Download_Button maps to downloadPAD.
    switchToPane(event);
}

// Rebuilds every row from the items. An item already in the cache gets the tick and dark green
// text. An auto-start item then has its icon replaced by a clock or a failed clock, but keeps the
// green text.
void wxCordaMainFrm::updateIncidentList(const std::vector<IncidentItem>& items)
{
    wxListView* list = getIncidentList();
    list->DeleteAllItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const IncidentItem& item = items[i];
        const wxDateTime& start = item.getIncTime();
        // Row numbers are one-based: item 0 shows "1".
        long row = list->InsertItem(long(i), wxString::Format("%d", int(i) + 1), ICON_BLANK);
        list->SetItem(row, 1, ShownTime::Date(start));
        list->SetItem(row, 2, ShownTime::TimeOfDay(start));
        list->SetItem(row, 3, ShownTime::Duration(item.getEcgSamples()));
        if (isSaved(mp_cacheDB.get(), item.getSerNumDateTimeRecordName())) {
            list->SetItemImage(row, ICON_TICK);
            list->SetItemTextColour(row, m_DARK_GREEN);
        }
        if (item.getIsAutoStart())
            list->SetItemImage(row, item.getAutoStartResult() ? ICON_CLOCK : ICON_CLOCK_FAIL);
    }
}

void wxCordaMainFrm::OnViewDownloadClick(wxCommandEvent&)
{
    // Only the first selected row is used. With no selection the user is told to pick one.
    long row = getIncidentList()->GetFirstSelected();
    if (row < 0) {
        CordaMessageBox(_("Please select a single event to view"), _("Selection Error"),
                        wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    retrieveAndView(int(row));
}

void wxCordaMainFrm::OnViewActivated(wxListEvent& event)
{
    retrieveAndView(int(event.GetIndex()));
}

// Serves both the PAD page and the memory card page (downloadPDU), choosing the controller by the
// current page. It returns silently on any other page, a missing event list, cache or controller,
// or an index outside the list.
void wxCordaMainFrm::retrieveAndView(int index)
{
    const bool card = mi_currentPage == downloadPDU;
    if ((mi_currentPage != downloadPAD && !card) || !mp_eventlist || !mp_cacheDB)
        return;
    if (card ? !mp_fc : !mp_pc)
        return;
    const ArrayOfIncidentItems& list = card ? mp_fc->getList() : mp_pc->getList();
    if (index < 0 || size_t(index) >= list.size())
        return;
    const IncidentItem item = list[size_t(index)];
    const wxString recordName = item.getSerNumDateTimeRecordName();
    auto incident = std::make_unique<Incident>(*mp_eventlist, recordName);
    int filled = 0;
    {
        // Reading and filtering are steps of one wait: one progress window,
        // closed before anything else is shown.
        BasicUI::ProgressSeries steps;
        // Filtering, the event list and, for a card, audio conversion run only after a successful
        // read that was not cancelled.
        filled = card ? mp_fc->fillCRIncident(*incident, index, m_CRDriveStr) : mp_pc->fillIncident(*incident, index);
        if (filled >= 0 && !(card && filled == FATController::CANCELLED)) {
            incident->filterEcgData();
            incident->fillEventList();
            if (card)
                incident->convertAudioData();
        }
    }
    if (filled < 0) {
        wxLogError("Incident %d could not be read (result %d)", index + 1, filled);
        if (card)
            showCardFailure(filled); // a damaged card or a failed read says so
        else
            showGenericCommsError();
        return;
    }
    // A cancelled card read ends here with no message.
    if (card && filled == FATController::CANCELLED)
        return;

    const wxString dateText = storedDateText(item.getIncTime());
    {
        // The dialog takes the incident. The block scope destroys the dialog before the list is
        // updated, so the update sees any save made inside it.
        TraceDlg dialog(std::move(incident), *mp_cacheDB, this, dateText, wxID_ANY, _("*Untitled"));
        dialog.SetIcons(CordaArt::GetIconBundle("sample"));
        // An incident already stored cannot be saved a second time from the viewer.
        if (mp_cacheDB->indexOf(recordName) != -1)
            dialog.setSaveEnabled(false);
        dialog.setBatSerNo(item.getBatSerNo());
        dialog.ShowModal();
    }

    // The user may have saved the incident as a record: its row gets the
    // tick and the saved records list shows it.
    wxListView* rows = getIncidentList();
    // The row count check covers a list that may have changed while the viewer was open.
    // Auto-start rows keep their clock icon and only turn green.
    if (isSaved(mp_cacheDB.get(), recordName) && index < rows->GetItemCount()) {
        if (!item.getIsAutoStart())
            rows->SetItemImage(index, ICON_TICK);
        rows->SetItemTextColour(index, m_DARK_GREEN);
    }
    fillOpenSavedList();
}

// Without a controller the count is 0. Without a cache every listed incident counts as unsaved.
int wxCordaMainFrm::countUnsavedIncidents() const
{
    int unsaved = 0;
    if (mp_pc)
        for (const IncidentItem& item : mp_pc->getList())
            if (!isSaved(mp_cacheDB.get(), item.getSerNumDateTimeRecordName()))
                ++unsaved;
    return unsaved;
}

void wxCordaMainFrm::OnEraseClick(wxCommandEvent&)
{
    if (!mp_padConnection) {
        showGenericCommsError();
        return;
    }
    // A 2 MiB PAD ticks the countdown every 2000 ms instead of 1000 ms.
    const bool b_is2mbPad = mp_padConnection->Is2mbPad();

    {
        PasswordProtectionDlg password(this, wxID_ANY, _("Password Protection"), wxDefaultPosition,
                                       wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        if (password.ShowModal() != wxID_OK) {
            wxLogMessage("Erase not started: the password was not given");
            return;
        }
    }
    {
        STDCordaDialog confirm(this, STDCordaDialog::Risky(), _("Please confirm that you wish to delete the record"),
                               _("PAD memory erase"));
        if (!isYes(confirm.ShowModal())) {
            wxLogMessage("Erase not started: not confirmed");
            return;
        }
    }

    // Reset before the dialog exists, so the first tick moves the bar to 10.
    mi_eraseProgressValue = 0;
    EraseProgress progress(mp_eraseProg);

    // For example, 1 unsaved incident gives the singular sentence, and 3 give "There are 3
    // events…". With 0 no question is asked.
    const int numUnsaved = countUnsavedIncidents();
    if (numUnsaved > 0) {
        wxString text = numUnsaved == 1
                            ? _("There is 1 event in the PAD memory that has not been downloaded")
                            : wxString::Format(_("There are %d events in the PAD memory that have not been downloaded"),
                                               numUnsaved);
        text += "\n" + _("Continue erase?");
        STDCordaDialog ask(this, STDCordaDialog::Risky(), text, _("PAD memory erase"));
        if (!isYes(ask.ShowModal())) {
            wxLogMessage("Erase not started: %d unsaved incidents, not confirmed", numUnsaved);
            return;
        }
    }

    mp_timer = std::make_unique<wxTimer>(this, ID_ERASE_TIMER);
    // eraseCounterUpdate counts down from 18, one per tick.
    mi_approxEraseCount = 18;
    mp_timer->Start(b_is2mbPad ? 2000 : 1000);
    SetStatusText(_("Erasing now...") + "\n", 0);

    wxLogMessage("Erase of the PAD memory (%d MiB) started", b_is2mbPad ? 2 : 1);
    const auto started = std::chrono::steady_clock::now();
    int result = mp_padConnection->erase(b_is2mbPad);
    // Elapsed time is taken from the steady clock and is used only in the log lines below.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Stopped and destroyed before the outcome is shown, so no tick can overwrite the result's
    // status text.
    mp_timer->Stop();
    mp_timer.reset();
    // The history marks success only for KVLPAD::SUCCESS. COMMS_FAIL and device errors are both
    // recorded as failures with their code.
    padHistory().record(mp_padConnection.get(), PadOperation::Erase, result == KVLPAD::SUCCESS, result);

    if (result == KVLPAD::SUCCESS) {
        wxLogMessage("Erase succeeded in %.1f s", seconds);
        SetStatusText(_("Erase Succeeded"), 0);
        // Clears the countdown field that the ticks wrote.
        SetStatusText(wxString(), 1);
        CordaMessageBox(_("Events successfully erased"), _("Erase Status"), wxOK | wxICON_INFORMATION, this);
    } else if (result == KVLPAD::COMMS_FAIL) {
        wxLogError("Erase interrupted after %.1f s: the PAD link failed", seconds);
        SetStatusText(_("Erase action incomplete"), 0);
        CordaMessageBox(_("The erase action was interrupted and is incomplete.") + "\n\n" +
                            _("It is important that the device is successfully erased before re-use.") + "\n" +
                            _("Please check connections and try again."),
                        _("Communications Error"), wxOK | wxICON_EXCLAMATION, this);
    } else {
        wxLogError("Erase failed after %.1f s: device error (result %d)", seconds, result);
        SetStatusText(_("Erase Error"), 0);
        CordaMessageBox(_("A device error occurred while erasing the memory") + "\n" +
                            _("If this problem persists, device service may be required.") + "\n\n" +
                            _("DO NOT USE PAD UNTIL SUCCESSFULLY ERASED"),
                        _("Erase Error"), wxOK | wxICON_ERROR, this);
    }

    // Whatever the outcome, the listed incidents no longer describe the PAD: the list is emptied
    // and Save All disabled until the next download.
    archiveButton()->Disable();
    if (mp_pc)
        mp_pc->SetForceDownload(true);
    getIncidentList()->DeleteAllItems();
}

void wxCordaMainFrm::eraseCounterUpdate(wxTimerEvent&)
{
    // Post-decrement: the first tick shows 18, the next 17.
    int remaining = mi_approxEraseCount--;
    SetStatusText(wxString::Format(_("%d sec remaining"), remaining), 1);
    // Each tick adds 10, clamped to range − 1. With a range of 181, tick 18 reaches 180 and later
    // ticks stay there, so the bar never reaches the maximum at which wxPD_AUTO_HIDE hides the
    // dialog.
    mi_eraseProgressValue += 10;
    if (mp_eraseProg)
        mp_eraseProg->Update(std::min(mi_eraseProgressValue, mp_eraseProg->GetRange() - 1));
}

void wxCordaMainFrm::OnArchiveBtnClick(wxCommandEvent&)
{
    // Save All needs a downloaded, non-empty list before it checks the link.
    if (!mp_pc || mp_pc->getList().empty()) {
        CordaMessageBox(_("Not available"), _("Save") + " " + _("Warning"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    if (!mp_padConnection) {
        showGenericCommsError();
        return;
    }
    // The image and serial number of the download the list shows; the PAD is
    // not asked again, as a PAD that no longer answers would name another image.
    const PadImageArchive::Result result =
        PadImageArchive::Save(mp_padConnection->getImageSerial(), mp_padConnection->getImageFileName(),
                              mp_padConnection->isImageFileComplete(), WorkFolderLock::DefaultWaitMs);
    // The archive's own message explains both outcomes. Both boxes are parented to the main panel.
    if (!result.saved) {
        CordaMessageBox(result.message, _("File Error"), wxOK | wxICON_ERROR, mp_mainPanel);
        return;
    }
    CordaMessageBox(result.message, _("Save All Complete"), wxOK | wxICON_INFORMATION, mp_mainPanel);
}
