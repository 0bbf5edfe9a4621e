/*
 * Shows a PDU's settings read-only: a battery gauge with an optional note that can be hidden, and
 * a two-column grid of labels and value texts, with Close as the only button. Each setter hands
 * its value, optionals included, to PDUConfig, shows the text it returns, and refits the dialog so
 * longer texts are not cut. The getters read the labels back as they are shown.
 */
#include "PDUConfigDlg.h"

#include "PDUConfig.h"
#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

PDUConfigDlg::PDUConfigDlg(wxWindow* parent, bool hide_battery, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title.empty() ? _("PDU Configuration") : title, pos, size, style)
{
    CreateGUIControls(hide_battery);
}

// Adds a label and an empty value text to the grid in call order and returns the value text for
// the setters. m_grid and m_settingsGridParent must be set before the first call.
wxStaticText* PDUConfigDlg::addRow(const wxString& label)
{
    m_grid->Add(new wxStaticText(m_settingsGridParent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* value = new wxStaticText(m_settingsGridParent, wxID_ANY, wxString());
    m_grid->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    return value;
}

void PDUConfigDlg::CreateGUIControls(bool hideBattery)
{
    SetBackgroundColour(*wxWHITE);
    m_top = new wxBoxSizer(wxVERTICAL);

    wxBitmap logo = CordaArt::GetBitmap("logo");
    if (logo.IsOk())
        m_top->Add(new wxStaticBitmap(this, wxID_STATIC, logo), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_batteryBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Battery Power"));
    // The range is PDUConfig::GAUGE_RANGE; the 5 is only a starting value until setBatteryCapacity
    // runs.
    capacityGauge = new wxGauge(m_batteryBox->GetStaticBox(), ID_CAPACITY_GAUGE, PDUConfig::GAUGE_RANGE,
                                wxDefaultPosition, wxSize(240, 20), wxGA_HORIZONTAL | wxGA_SMOOTH);
    capacityGauge->SetValue(5);
    m_batteryBox->Add(capacityGauge, 0, wxEXPAND | wxALL, 5);
    m_top->Add(m_batteryBox, 0, wxEXPAND | wxALL, 5);

    m_settingsBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Settings"));
    m_settingsGridParent = m_settingsBox->GetStaticBox();
    // Two columns, no gap between rows, and 8 pixels between label and value.
    m_grid = new wxFlexGridSizer(2, 0, 8);
    volumeTxt = addRow(_("Speaker Volume:"));
    langTxt = addRow(_("Language Setting:"));
    metronomeTxt = addRow(_("Metronome Setting:"));
    cprRateTxt = addRow(_("CPR Rate:    "));
    cprDurTxt = addRow(_("CPR Duration:"));
    expDateTxt = addRow(_("Expiry Date:"));
    swVersion = addRow(_("Software Version:"));
    serialNo = addRow(_("Serial Number:"));
    m_settingsBox->Add(m_grid, 1, wxEXPAND | wxALL, 5);
    m_top->Add(m_settingsBox, 1, wxEXPAND | wxALL, 5);

    // The Close button uses wxID_CANCEL, so wxDialog's default handling ends a modal run with it,
    // and SetEscapeId sends Escape to the same button.
    m_top->Add(new wxButton(this, wxID_CANCEL, _("Close")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    SetEscapeId(wxID_CANCEL);

    // The battery box is always built and only hidden, so setBatteryCapacity and setCapacityNote
    // still work on it.
    if (hideBattery) {
        capacityGauge->SetValue(0);
        m_top->Hide(m_batteryBox, true);
    }
    SetSizerAndFit(m_top);
    CentreOnParent();
}

void PDUConfigDlg::setText(wxStaticText* text, const wxString& value)
{
    text->SetLabel(value);
    // The refit is skipped when the dialog has no top sizer yet.
    if (m_top) {
        // A longer text (another language, "Unknown") must not be cut.
        m_top->SetSizeHints(this);
        Layout();
    }
}

void PDUConfigDlg::setSpeakerVolume(std::optional<int> volume)
{
    // An out-of-range volume is only logged; the text shown still comes from volumeText with the
    // value as given.
    if (volume && !PDUConfig::volumeInRange(*volume)) {
        wxLogError("Unknown speaker volume setting (%d)", *volume);
        wxLogError("Setting speaker volume to %d ", 4);
    }
    setText(volumeTxt, PDUConfig::volumeText(volume));
}

void PDUConfigDlg::setLanguage(std::optional<int> language)
{
    setText(langTxt, PDUConfig::languageText(language));
}

void PDUConfigDlg::setMetronome(std::optional<bool> on)
{
    setText(metronomeTxt, PDUConfig::metronomeText(on));
}

void PDUConfigDlg::setCPRDuration(std::optional<int> seconds)
{
    setText(cprDurTxt, PDUConfig::cprDurationText(seconds));
}

void PDUConfigDlg::setCPRRate(std::optional<int> perMinute)
{
    setText(cprRateTxt, PDUConfig::cprRateText(perMinute));
}

void PDUConfigDlg::setBatteryCapacity(double capacity, double percentUsed)
{
    // gaugeFor gives the bar value, whether the gauge is enabled, and an optional note key, which
    // is translated here.
    const PDUConfig::Gauge gauge = PDUConfig::gaugeFor(capacity, percentUsed);
    capacityGauge->SetValue(gauge.value);
    capacityGauge->Enable(gauge.enabled);
    setCapacityNote(gauge.note ? wxGetTranslation(gauge.note) : wxString());
}

void PDUConfigDlg::setCapacityNote(const wxString& note)
{
    // The note text is created the first time it is needed and reused after that; an empty note
    // hides it rather than deleting it.
    if (note.empty()) {
        if (capacityText)
            capacityText->Hide();
    } else {
        if (!capacityText) {
            capacityText = new wxStaticText(m_batteryBox->GetStaticBox(), wxID_ANY, note);
            m_batteryBox->Add(capacityText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        }
        capacityText->SetLabel(note);
        capacityText->Show();
    }
    // Refits after showing or hiding the note, since the note changes the battery box's height.
    m_top->SetSizeHints(this);
    Layout();
}

void PDUConfigDlg::setSerialNumber(const wxString& serial)
{
    // An empty serial number shows PDUConfig's unknown text.
    setText(serialNo, serial.empty() ? PDUConfig::unknownText() : serial);
}

void PDUConfigDlg::setSoftwareVer(std::optional<int> major, std::optional<int> minor, std::optional<int> release)
{
    setText(swVersion, PDUConfig::softwareVersionText(major, minor, release));
}

void PDUConfigDlg::setExpiryDate(int day, int month, int year)
{
    setText(expDateTxt, PDUConfig::expiryDateText(day, month, year));
}

wxString PDUConfigDlg::getSpeakerVolumeText() const { return volumeTxt->GetLabel(); }
wxString PDUConfigDlg::getLanguageText() const { return langTxt->GetLabel(); }
wxString PDUConfigDlg::getMetronomeText() const { return metronomeTxt->GetLabel(); }
wxString PDUConfigDlg::getCPRDurationText() const { return cprDurTxt->GetLabel(); }
wxString PDUConfigDlg::getCPRRateText() const { return cprRateTxt->GetLabel(); }
wxString PDUConfigDlg::getSerialNumberText() const { return serialNo->GetLabel(); }
wxString PDUConfigDlg::getSoftwareVerText() const { return swVersion->GetLabel(); }
wxString PDUConfigDlg::getExpiryDateText() const { return expDateTxt->GetLabel(); }

wxString PDUConfigDlg::getCapacityNote() const
{
    // Empty when no note was ever created or the note is hidden, so a hidden old label is not
    // reported.
    return capacityText && capacityText->IsShown() ? capacityText->GetLabel() : wxString();
}
