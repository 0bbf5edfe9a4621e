#pragma once
// "PAD Configuration": a connected PAD's speaker volume, metronome (PADs
// after software 1.0) and voice-prompt language.
//
// The main window reads the PAD's settings record (PadSettingsRecord) and
// fills the dialog; OK writes what changed back to the PAD after the
// password check. A language change asks first (the PAD must stay connected)
// and, on a PAD with a digital speech chip, erases the chip and writes the
// prompt image "Languages/<name>.mem" under a progress dialog. When that
// fails half-way the PAD is left without prompts: the dialog says so and
// offers to program it again (after reconnecting the PAD, if it went away);
// the record keeps the old language until a write succeeds. The record is
// written after the prompts, and success is told only once it is.
//
// Modal results: OK (settings written or tried, or nothing to write: the
// caller restarts the PAD), No (reprogramming declined: no restart), Cancel
// (Cancel, the password prompt left without a password, the PAD went away,
// or the prompt image vanished: nothing written, no restart).

#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "PadSettingsRecord.h"

class KVLPAD;
class wxComboBox;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class PADSettingsDlg : public wxDialog {
public:
    enum {
        ID_METENABLE_BTN = 6001,
        ID_METDISABLE_BTN = 6002,
        ID_MAXVOL_RBTN = 6006,
        ID_HIGVOL_RBTN = 6007,
        ID_MEDVOL_RBTN = 6008,
        ID_LOWVOL_RBTN = 6009,
        ID_LANG_COMBOBOX = 6010,
        ID_CONNECTION_TIMER = 6013,
        ID_DIGITAL_LANG_TXT = 6014,
        ID_SW_VERSION_TXT = 6015
    };
    static constexpr int CONNECTION_PERIOD_MS = 500;
    // The prompt images' folder among the shipped data.
    static const char* const LANGUAGES_FOLDER;
    // The folder of the prompt images: "Languages" among the shipped data
    // (beside an installed program, else in the working directory).
    static wxString languagesFolder();

    // A new link to the PAD after it went away and came back, or null.
    using Reconnect = std::function<KVLPAD*()>;
    // Opens the manual download page (the default web browser; tests replace it).
    static std::function<void(const wxString&)> OpenManualPage;

    PADSettingsDlg(wxWindow* parent, int chipType, int labelType, wxWindowID id = wxID_ANY,
                   const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~PADSettingsDlg() override;

    void setPadConnection(KVLPAD* link);
    void setConfigData(PadSettingsRecord* record) { mp_configData = record; }
    void setBaseLang(int id) { mi_base_lang = id; }
    void setOldConfigMode(bool old);
    void setReconnect(Reconnect reconnect) { m_reconnect = std::move(reconnect); }
    void setSoftwareVersion(int major, int minor, int release);
    // Shows the metronome as read from the record.
    void setMetronome(bool on);

    // 1 Low, 2 Med, 3 High, 4 Max; anything else is logged and shown as High.
    void setSpeakerVolume(int value);
    // The selected volume, 0 when none is.
    int getSpeakerVolume() const;
    // Remembers the controls as shown, to tell later what the user changed.
    void saveSettings();

    void PopulateAnalogComboBox(const std::vector<wxString>& names, const std::vector<int>& codes, int selection,
                                const wxString& fallback);
    // Digital chip: the languages with a prompt image (names, image base
    // names and ids), all the catalogue lists, and the PAD's own.
    void PopulateLangComboBox(const wxString& currentName, const PadLanguageList& list);

    bool hasCommsError() const { return mb_commsError; }
    // True when the dialog closed because the PAD stopped answering.
    bool linkLost() const { return mb_linkLost; }
    // The link in use now (a reconnect may have replaced the one given).
    KVLPAD* padConnection() const { return mp_padConnection; }

private:
    void CreateGUIControls();
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnConnectionTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    // The OK steps; returns the modal result.
    int applyChanges();
    // Erases the speech chip and writes the image, offering to try again
    // while it fails. True once written.
    bool reprogramSpeechChip(const wxString& image, bool autoShock);
    // Writes the settings record; on failure tells the user, notWritten
    // (when given) first, and returns false.
    bool writeRecord(const wxString& notWritten);
    int languageSelection() const;
    wxString languageText() const;
    // Ends the modal run (or sets the result when the dialog runs unseen).
    void finish(int result);

    wxRadioButton* mp_volume[4] = {}; // Low, Med, High, Max
    wxRadioButton* mp_metEnable = nullptr;
    wxRadioButton* mp_metDisable = nullptr;
    wxTextCtrl* mp_digitalLang = nullptr;
    wxStaticBitmap* mp_logoBitmap = nullptr;
    wxStaticText* mp_swVersion = nullptr;
    wxComboBox* mp_langCbx = nullptr;
    bool mb_metOn = true;
    bool mb_showMetronome = true;
    bool mb_commsError = false;
    bool mb_linkLost = false;
    bool mb_busy = false;
    std::vector<wxString> mas_digitalLangFileArray;
    std::vector<int> mi_currentLang; // the id of each listed language
    int mi_chipType;
    int mi_labelType;
    int mi_copySpkVol = 0;
    int mi_copyLang = -1;
    bool mb_copyMetOn = true;
    int mi_base_lang = 0;
    bool mb_oldConfigMode = false;
    PadSettingsRecord* mp_configData = nullptr;
    KVLPAD* mp_padConnection = nullptr;
    Reconnect m_reconnect;
    wxTimer m_connectionTimer;
};
