#pragma once
// "PDU Configuration": the read-only view of a PDU's settings and identity as
// its memory card holds them (see PDUConfig): the battery's remaining
// capacity as a gauge with a note under it, then speaker volume, language,
// metronome, CPR rate and duration, battery expiry date, software version
// and serial number. The main window decodes config.dat and calls the
// setters; Close (the toolkit's Cancel identifier) ends the modal run.

#include <optional>

#include <wx/dialog.h>

class wxBoxSizer;
class wxFlexGridSizer;
class wxGauge;
class wxStaticBoxSizer;
class wxStaticText;

class PDUConfigDlg : public wxDialog {
public:
    enum { ID_PDUCONFIGDLG = 1000, ID_CAPACITY_GAUGE = 1001 };

    // hide_battery: the battery part is emptied and hidden.
    PDUConfigDlg(wxWindow* parent, bool hide_battery = false, wxWindowID id = ID_PDUCONFIGDLG,
                 const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // Each setter formats one value into its text; an empty value (its bytes
    // are not in the card's file) shows "Unknown".
    void setSpeakerVolume(std::optional<int> volume);
    void setLanguage(std::optional<int> language);
    void setMetronome(std::optional<bool> on);
    void setCPRDuration(std::optional<int> seconds);
    void setCPRRate(std::optional<int> perMinute);
    // capacity: the battery's share left by age (below 0 or above 5: unknown);
    // percentUsed: the share the card's recordings used.
    void setBatteryCapacity(double capacity, double percentUsed);
    void setSerialNumber(const wxString& serial);
    void setSoftwareVer(std::optional<int> major, std::optional<int> minor, std::optional<int> release);
    void setExpiryDate(int day, int month, int year);

    // What the dialog shows, for the tests and the screenshots.
    wxString getSpeakerVolumeText() const;
    wxString getLanguageText() const;
    wxString getMetronomeText() const;
    wxString getCPRDurationText() const;
    wxString getCPRRateText() const;
    wxString getSerialNumberText() const;
    wxString getSoftwareVerText() const;
    wxString getExpiryDateText() const;
    // The note under the gauge, empty when there is none.
    wxString getCapacityNote() const;
    wxGauge* getCapacityGauge() const { return capacityGauge; }

private:
    void CreateGUIControls(bool hideBattery);
    wxStaticText* addRow(const wxString& label);
    void setText(wxStaticText* text, const wxString& value);
    void setCapacityNote(const wxString& note);

    wxBoxSizer* m_top = nullptr;
    wxStaticBoxSizer* m_batteryBox = nullptr;
    wxStaticBoxSizer* m_settingsBox = nullptr;
    wxWindow* m_settingsGridParent = nullptr;
    wxFlexGridSizer* m_grid = nullptr;
    wxGauge* capacityGauge = nullptr;
    wxStaticText* capacityText = nullptr;
    wxStaticText* volumeTxt = nullptr;
    wxStaticText* langTxt = nullptr;
    wxStaticText* metronomeTxt = nullptr;
    wxStaticText* cprRateTxt = nullptr;
    wxStaticText* cprDurTxt = nullptr;
    wxStaticText* expDateTxt = nullptr;
    wxStaticText* swVersion = nullptr;
    wxStaticText* serialNo = nullptr;
};
