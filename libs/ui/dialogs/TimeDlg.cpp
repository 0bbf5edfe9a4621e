/*
 * Builds the PAD clock dialog and keeps it updated. A timer firing every CLOCK_PERIOD_MS calls
 * tick, which writes the local clock and a fresh PAD read into four read-only fields. The
 * constructor runs one tick at once, so a PAD that cannot be read sets connectionError and closes
 * the dialog before ShowModal, which then returns Cancel without showing it. Synchronize pauses
 * the timer around the write to the PAD and restarts it unless a read has failed. Close, Escape
 * and the close box all end through closeDialog, which stops the timer.
 */
#include "TimeDlg.h"

#include "CordaMessageBox.h"
#include "KVLPAD.h"
#include "NS_Prompts.h"
#include "ShownTime.h"
#include "art/CordaArtProvider.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The widest date and time the fields may show in the language in use: every
// month and weekday name, times before and after noon.
int fieldWidth(wxWindow* window)
{
    // Widths are measured in the given window's font. Day 28 exists in every month, and 1 to 7
    // September are seven consecutive days, so every weekday name is measured once.
    int widest = 0;
    auto measure = [&](const wxString& text) { widest = std::max(widest, window->GetTextExtent(text).x); };
    for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month)
        measure(TimeDlg::FormatDate(wxDateTime(28, wxDateTime::Month(month), 2024, 12, 0, 0)));
    for (int day = 1; day <= 7; ++day)
        measure(TimeDlg::FormatDate(wxDateTime(day, wxDateTime::Sep, 2024, 12, 0, 0)));
    for (int hour : {10, 22})
        measure(TimeDlg::FormatTime(wxDateTime(28, wxDateTime::Sep, 2024, hour, 58, 58)));
    return widest + 24; // the entry's own frame and padding
}

} // namespace

TimeDlg::TimeDlg(KVLPAD* link, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style, LocalClock localClock)
    : wxDialog(parent, id, title.empty() ? _("Manage PAD Clock") : title, pos, size, style),
      m_timer(this, ID_Clock_Timer),
      padConnection(link),
      m_localClock(localClock ? std::move(localClock) : LocalClock(&wxDateTime::Now))
{
    CreateGUIControls();
    Bind(wxEVT_TIMER, &TimeDlg::OnClockTimer, this, ID_Clock_Timer);
    Bind(wxEVT_BUTTON, &TimeDlg::synchronizeBtnClick, this, ID_synchronize_btn);
    Bind(wxEVT_BUTTON, &TimeDlg::closeBtnClick, this, ID_close_btn);
    Bind(wxEVT_CLOSE_WINDOW, &TimeDlg::OnClose, this);
    // The timer starts before the first tick, and a failing tick stops it again.
    m_timer.Start(CLOCK_PERIOD_MS);
    tick();
}

TimeDlg::~TimeDlg()
{
    // The timer is stopped so that it sends no more events to this dialog.
    m_timer.Stop();
}

wxTextCtrl* TimeDlg::addField(wxStaticBoxSizer* box, wxFlexGridSizer* grid, wxWindowID labelId,
                              const wxString& label, wxWindowID id, const wxString& value)
{
    wxWindow* boxWindow = box->GetStaticBox();
    auto* text = new wxStaticText(boxWindow, labelId, label);
    auto* field = new wxTextCtrl(boxWindow, id, value, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    // Each field is given the width of the widest date or time, so the text never scrolls as names
    // change.
    field->SetInitialSize(wxSize(fieldWidth(field), -1));
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return field;
}

void TimeDlg::CreateGUIControls()
{
    SetBackgroundColour(*wxWHITE);
    auto* top = new wxBoxSizer(wxVERTICAL);

    wxBitmap logo = CordaArt::GetBitmap("logo");
    // Without a logo bitmap no picture is created and no space is kept for it.
    if (logo.IsOk()) {
        logoBitmap = new wxStaticBitmap(this, wxID_STATIC, logo);
        top->Add(logoBitmap, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }

    // Each block: a two-column grid of label and field in its group box.
    auto block = [&](wxWindowID boxId, const wxString& caption, wxFlexGridSizer*& grid) {
        auto* box = new wxStaticBoxSizer(new wxStaticBox(this, boxId, caption), wxVERTICAL);
        // Two columns, with rows added as needed. The one grid pointer is overwritten by each
        // block call, so the addField calls for a box must follow its block call.
        grid = new wxFlexGridSizer(2, 0, 0);
        box->Add(grid, 0, wxALL, 5);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
        return box;
    };
    wxFlexGridSizer* grid = nullptr;
    wxStaticBoxSizer* local = block(ID_WXSTATICBOX1, _("Local Time"), grid);
    localTimeTxt = addField(local, grid, ID_WXSTATICTEXT1, _("Time (hh:mm:ss) :"), ID_LOCALTIMETXT, "00:00:00");
    localDateTxt = addField(local, grid, ID_WXSTATICTEXT2, _("Date :"), ID_LOCALDATETXT, wxString());
    wxStaticBoxSizer* pad = block(ID_WXSTATICBOX2, _("PAD Time"), grid);
    padTimeText = addField(pad, grid, ID_WXSTATICTEXT3, _("Time (hh:mm:ss) :"), ID_BATTERYTIMETXT, "00:00:00");
    padDateText = addField(pad, grid, ID_WXSTATICTEXT4, _("Date :"), ID_BATTERYDATETXT, wxString());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    synchronizeBtn = new wxButton(this, ID_synchronize_btn, _("Synchronize"));
    closeBtn = new wxButton(this, ID_close_btn, _("Close"));
    buttons->Add(synchronizeBtn, 0, wxALL, 5);
    buttons->Add(closeBtn, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    SetSizer(top);
    top->SetSizeHints(this);
    // Escape acts as Close.
    SetEscapeId(ID_close_btn);
    closeBtn->SetDefault();
    closeBtn->SetFocus();
    Centre(wxBOTH);
}

wxString TimeDlg::FormatDate(const wxDateTime& t)
{
    return ShownTime::DayAndDate(t);
}

wxString TimeDlg::FormatTime(const wxDateTime& t)
{
    return ShownTime::TimeOfDay(t);
}

void TimeDlg::tick()
{
    // Only one refresh at a time, and none once the PAD has failed.
    if (mb_inTick || connectionError)
        return;
    // The guard lets a tick entered while another is still running return at once.
    mb_inTick = true;
    const wxDateTime now = m_localClock();
    // ChangeValue updates the field without sending a text event.
    localDateTxt->ChangeValue(FormatDate(now));
    localTimeTxt->ChangeValue(FormatTime(now));

    wxDateTime pad;
    // A missing link counts as a failed read.
    if (!padConnection || padConnection->getTime(&pad) != KVLPAD::SUCCESS) {
        connectionError = true;
        m_timer.Stop();
        wxLogWarning("PAD clock could not be read: the clock dialog closes");
        CordaMessageBox(NS_Prompts::comms_error(), _("Communications Error"), wxOK | wxICON_ERROR, this);
        closeDialog();
    } else {
        padDateText->ChangeValue(FormatDate(pad));
        padTimeText->ChangeValue(FormatTime(pad));
    }
    // Cleared after a failure too; from then on connectionError alone stops every tick.
    mb_inTick = false;
}

void TimeDlg::OnClockTimer(wxTimerEvent&)
{
    tick();
}

void TimeDlg::synchronizeBtnClick(wxCommandEvent&)
{
    const wxDateTime now = m_localClock();
    // Keeps the interval now in use, or CLOCK_PERIOD_MS when the timer is stopped.
    const int period = m_timer.IsRunning() ? m_timer.GetInterval() : CLOCK_PERIOD_MS;
    // The timer is stopped so that no tick reads the PAD during the write.
    m_timer.Stop();
    if (padConnection) {
        const int result = padConnection->setTime(now);
        if (result != KVLPAD::SUCCESS)
            wxLogWarning("PAD clock not set (result %d)", result);
        else
            wxLogMessage("PAD clock set to %s (UTC)", now.Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC));
        // The handler runs only when there is a link, and it receives the KVLPAD result whether or
        // not the write succeeded.
        if (m_onClockSet)
            m_onClockSet(result);
    }
    // A failed setTime does not set connectionError, so the clock restarts after it.
    if (!connectionError)
        m_timer.Start(period);
}

void TimeDlg::closeDialog()
{
    m_timer.Stop();
    SetReturnCode(wxID_CANCEL); // readable also after a modeless run
    EndDialog(wxID_CANCEL);
}

void TimeDlg::closeBtnClick(wxCommandEvent&)
{
    closeDialog();
}

void TimeDlg::OnClose(wxCloseEvent&)
{
    closeDialog();
}

int TimeDlg::ShowModal()
{
    // connectionError is set only by tick, here by the tick run in the constructor.
    if (connectionError)
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}
