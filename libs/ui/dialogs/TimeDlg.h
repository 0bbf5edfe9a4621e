#pragma once
// "Manage PAD Clock": the computer's local date and time beside the connected
// PAD's, refreshed twice a second, and Synchronize, which sets the PAD's clock
// to the computer's time. The PAD keeps its clock in UTC; the link converts
// (KVLPAD::getTime, KVLPAD::setTime), so this dialog works in local time only.
//
// The first PAD read that fails stops the clock, shows the communications
// message once and closes the dialog. A failed write is not reported: the
// next ticks show what the PAD holds. The modal run ends with Cancel (5101)
// however the dialog is closed.

#include <functional>

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/timer.h>

class KVLPAD;
class wxButton;
class wxFlexGridSizer;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class TimeDlg : public wxDialog {
public:
    enum {
        ID_TIMEDLG = 1000,
        ID_WXSTATICBOX1 = 1001,
        ID_WXSTATICBOX2 = 1002,
        ID_close_btn = 1003,
        ID_synchronize_btn = 1004,
        ID_LOCALTIMETXT = 1005,
        ID_LOCALDATETXT = 1006,
        ID_Clock_Timer = 1007,
        ID_WXSTATICTEXT1 = 1008,
        ID_WXSTATICTEXT2 = 1009,
        ID_BATTERYTIMETXT = 1010,
        ID_BATTERYDATETXT = 1011,
        ID_WXSTATICTEXT3 = 1012,
        ID_WXSTATICTEXT4 = 1013
    };
    // Period of the clock display.
    static constexpr int CLOCK_PERIOD_MS = 500;

    // The computer's time now (local); wxDateTime::Now unless a test fixes it.
    using LocalClock = std::function<wxDateTime()>;

    // link: the PAD link, not owned; it must outlive the dialog.
    TimeDlg(KVLPAD* link, wxWindow* parent, wxWindowID id = ID_TIMEDLG, const wxString& title = wxString(),
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, LocalClock localClock = &wxDateTime::Now);
    ~TimeDlg() override;

    // Returns at once (Cancel) when the PAD could not be read at construction:
    // the message has been shown and there is nothing to show.
    int ShowModal() override;

    // The display formats, local time in the chosen language (ShownTime):
    // the date with its day of the week ("Tue, 5 Mar 2013"), the time of day.
    static wxString FormatDate(const wxDateTime& t);
    static wxString FormatTime(const wxDateTime& t);

    // Called after each Synchronize with the PAD's result.
    void setOnClockSet(std::function<void(int result)> handler) { m_onClockSet = std::move(handler); }

    bool isClockRunning() const { return m_timer.IsRunning(); }
    bool hasConnectionError() const { return connectionError; }

private:
    void CreateGUIControls();
    void OnClockTimer(wxTimerEvent& event);
    void synchronizeBtnClick(wxCommandEvent& event);
    void closeBtnClick(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // One refresh of both clocks; the first failed PAD read closes the dialog.
    void tick();
    void closeDialog();
    wxTextCtrl* addField(wxStaticBoxSizer* box, wxFlexGridSizer* grid, wxWindowID labelId, const wxString& label,
                         wxWindowID id, const wxString& value);

    wxStaticBitmap* logoBitmap = nullptr;
    wxTextCtrl* padDateText = nullptr;
    wxTextCtrl* padTimeText = nullptr;
    wxTextCtrl* localDateTxt = nullptr;
    wxTextCtrl* localTimeTxt = nullptr;
    wxButton* synchronizeBtn = nullptr;
    wxButton* closeBtn = nullptr;
    wxTimer m_timer;
    bool connectionError = false;
    bool mb_inTick = false;
    KVLPAD* padConnection = nullptr;
    LocalClock m_localClock;
    std::function<void(int)> m_onClockSet;
};
