/*
 * Builds the PAD configuration controls, compares them with the snapshot taken by saveSettings,
 * and on OK runs applyChanges. applyChanges confirms a language change, checks the password and
 * closes the dialog. It then reprograms the speech chip (digital) or sets the language code
 * (analogue), and writes the settings record. A 500 ms timer closes the dialog with Cancel when
 * the PAD link stops answering. mb_busy blocks that timer, Cancel and the close box while OK's
 * steps run. Before OK can write anything, the caller must fill the controls, call saveSettings,
 * and hand over the link and the record.
 */
#include "PADSettingsDlg.h"

#include "BasicUI.h"
#include "CordaMessageBox.h"
#include "InstallLayout.h"
#include "InstallationSettings.h"
#include "KVLPAD.h"
#include "NS_Prompts.h"
#include "PasswordProtectionDlg.h"
#include "STDCordaDialog.h"
#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

const char* const PADSettingsDlg::LANGUAGES_FOLDER = "Languages";

wxString PADSettingsDlg::languagesFolder()
{
    return InstallLayout::ShippedPath(LANGUAGES_FOLDER);
}

// Static and replaceable. applyChanges skips the call when this holds no target.
std::function<void(const wxString&)> PADSettingsDlg::OpenManualPage = [](const wxString& page) {
    wxLaunchDefaultBrowser(page);
};

namespace {

constexpr int DEFAULT_VOLUME = 3;
const wxSize QUESTION_SIZE(550, 420);

// True when the prompt image folder holds at least one image.
bool hasPromptImages()
{
    // The wxLogNull inside the braces silences the error wxDir would log for a folder it cannot
    // open. It ends at the closing brace, so later logging is not suppressed.
    wxDir dir;
    {
        wxLogNull quiet;
        if (!wxDirExists(PADSettingsDlg::languagesFolder()) || !dir.Open(PADSettingsDlg::languagesFolder()))
            return false;
    }
    wxString name;
    // Only files matching *.mem directly in the folder count; subfolders are not searched.
    return dir.GetFirst(&name, "*.mem", wxDIR_FILES);
}

} // namespace

PADSettingsDlg::PADSettingsDlg(wxWindow* parent, int chipType, int labelType, wxWindowID id,
                               const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title.empty() ? _("PAD Configuration") : title, pos, size, style),
      mi_currentLang(256, 0),
      mi_chipType(chipType),
      mi_labelType(labelType),
      m_connectionTimer(this, ID_CONNECTION_TIMER)
{
    CreateGUIControls();
    Bind(wxEVT_BUTTON, &PADSettingsDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &PADSettingsDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &PADSettingsDlg::OnConnectionTimer, this, ID_CONNECTION_TIMER);
    Bind(wxEVT_CLOSE_WINDOW, &PADSettingsDlg::OnClose, this);
    // The timer starts in the constructor. If setPadConnection has not been called by the first
    // tick, that tick closes the dialog as if the link were lost.
    m_connectionTimer.Start(CONNECTION_PERIOD_MS);
}

PADSettingsDlg::~PADSettingsDlg()
{
    // Stops the ticks before the dialog that receives them is destroyed.
    m_connectionTimer.Stop();
}

void PADSettingsDlg::CreateGUIControls()
{
    SetBackgroundColour(*wxWHITE);
    SetIcons(CordaArt::GetIconBundle("sample"));
    auto* top = new wxBoxSizer(wxVERTICAL);

    wxBitmap logo = CordaArt::GetBitmap("logo");
    if (logo.IsOk()) {
        mp_logoBitmap = new wxStaticBitmap(this, wxID_STATIC, logo);
        top->Add(mp_logoBitmap, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }
    auto group = [&](const wxString& caption, int orientation) {
        auto* box = new wxStaticBoxSizer(orientation, this, caption);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
        return box;
    };

    wxStaticBoxSizer* volume = group(_("Speaker Volume"), wxHORIZONTAL);
    const struct {
        int id;
        const char* label;
    } volumes[] = {{ID_LOWVOL_RBTN, wxTRANSLATE("Low")},
                   {ID_MEDVOL_RBTN, wxTRANSLATE("Med")},
                   {ID_HIGVOL_RBTN, wxTRANSLATE("High")},
                   {ID_MAXVOL_RBTN, wxTRANSLATE("Max")}};
    // Only the first button carries wxRB_GROUP, so the four buttons form one exclusive group, and
    // index i stands for volume i + 1.
    for (int i = 0; i < 4; ++i) {
        // wxTRANSLATE only marks the labels for extraction; wxGetTranslation translates them here
        // at run time.
        mp_volume[i] = new wxRadioButton(volume->GetStaticBox(), volumes[i].id, wxGetTranslation(volumes[i].label),
                                         wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        volume->Add(mp_volume[i], 1, wxALL, 5);
    }

    // Chip type 1 is treated as digital; any other value is treated as analogue.
    const bool digital = mi_chipType == 1;
    wxStaticBoxSizer* language =
        group(digital ? _("Language Selection (Digital)") : _("Language Selection (Analogue)"), wxVERTICAL);
    if (digital && !wxDirExists(languagesFolder()))
        CordaMessageBox(_("Directory not found"), _("Message"), wxOK | wxICON_INFORMATION, this);
    // A digital chip with no .mem images gets a read-only text instead of a list.
    // languageSelection then returns -1, so no language change can be made.
    if (digital && !hasPromptImages()) {
        mp_digitalLang = new wxTextCtrl(language->GetStaticBox(), ID_DIGITAL_LANG_TXT, wxString(), wxDefaultPosition,
                                        wxSize(260, -1), wxTE_READONLY);
        language->Add(mp_digitalLang, 0, wxEXPAND | wxALL, 5);
    } else {
        mp_langCbx = new wxComboBox(language->GetStaticBox(), ID_LANG_COMBOBOX, wxString(), wxDefaultPosition,
                                    wxSize(260, -1), 0, nullptr, wxCB_READONLY | wxCB_DROPDOWN);
        language->Add(mp_langCbx, 0, wxEXPAND | wxALL, 5);
    }

    wxStaticBoxSizer* metronome = group(_("Metronome Settings"), wxHORIZONTAL);
    mp_metEnable = new wxRadioButton(metronome->GetStaticBox(), ID_METENABLE_BTN, _("Enable"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    mp_metDisable = new wxRadioButton(metronome->GetStaticBox(), ID_METDISABLE_BTN, _("Disable"));
    metronome->Add(mp_metEnable, 1, wxALL, 5);
    metronome->Add(mp_metDisable, 1, wxALL, 5);

    wxStaticBoxSizer* version = group(_("Software Version"), wxHORIZONTAL);
    mp_swVersion = new wxStaticText(version->GetStaticBox(), ID_SW_VERSION_TXT, "0.0.0");
    version->Add(mp_swVersion, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    ok->SetDefault();

    SetSizer(top);
    top->SetSizeHints(this);
    Centre(wxBOTH);
}

void PADSettingsDlg::setPadConnection(KVLPAD* link)
{
    mp_padConnection = link;
}

void PADSettingsDlg::setOldConfigMode(bool old)
{
    // In old-config mode the metronome is forced to Disable and both buttons are greyed out.
    // applyChanges then skips the metronome comparison.
    mb_oldConfigMode = old;
    mb_showMetronome = !old;
    if (old) {
        mp_metEnable->SetValue(false);
        mp_metDisable->SetValue(true);
        mp_metEnable->Disable();
        mp_metDisable->Disable();
        mb_metOn = false;
    }
}

void PADSettingsDlg::setSoftwareVersion(int major, int minor, int release)
{
    mp_swVersion->SetLabel(wxString::Format("%d.%d.%d", major, minor, release));
    Layout();
}

void PADSettingsDlg::setMetronome(bool on)
{
    // Only one button is set to true; the radio group clears the other.
    mb_metOn = on;
    (on ? mp_metEnable : mp_metDisable)->SetValue(true);
}

void PADSettingsDlg::setSpeakerVolume(int value)
{
    // For example, 0 or 5 logs two errors and selects High (index 2).
    if (value < 1 || value > 4) {
        wxLogError("Unknown speaker volume setting (%d)", value);
        wxLogError("Setting speaker volume to %d ", DEFAULT_VOLUME);
        value = DEFAULT_VOLUME;
    }
    mp_volume[value - 1]->SetValue(true);
}

int PADSettingsDlg::getSpeakerVolume() const
{
    for (int i = 0; i < 4; ++i)
        if (mp_volume[i]->GetValue())
            return i + 1;
    // 0 means no button is selected, for example before setSpeakerVolume has been called.
    return 0;
}

void PADSettingsDlg::saveSettings()
{
    // This snapshot is what applyChanges compares against. Call it after the controls are filled
    // and before the user edits them; otherwise the defaults (volume 0, language -1) make every
    // value count as changed.
    mi_copySpkVol = getSpeakerVolume();
    mb_copyMetOn = mp_metEnable->GetValue();
    mi_copyLang = languageSelection();
}

int PADSettingsDlg::languageSelection() const
{
    // -1 when there is no list (read-only text) or no row is selected.
    return mp_langCbx ? mp_langCbx->GetSelection() : -1;
}

wxString PADSettingsDlg::languageText() const
{
    // Uses the list's text if there is a list, then the read-only text, else an empty string.
    return mp_langCbx ? mp_langCbx->GetValue() : mp_digitalLang ? mp_digitalLang->GetValue() : wxString();
}

void PADSettingsDlg::PopulateAnalogComboBox(const std::vector<wxString>& names, const std::vector<int>& codes,
                                            int selection, const wxString& fallback)
{
    // The codes are kept by row index, so applyChanges can map the chosen row to its language id.
    mi_currentLang.assign(codes.begin(), codes.end());
    if (mp_langCbx) {
        // With no names, the fallback becomes the only row and is selected, whatever selection was
        // passed.
        if (names.empty()) {
            mp_langCbx->Append(fallback);
            selection = 0;
        }
        for (const wxString& name : names)
            mp_langCbx->Append(name);
        // An out-of-range selection leaves the list unselected, so languageSelection gives -1
        // until the user picks a row.
        if (selection >= 0 && selection < int(mp_langCbx->GetCount()))
            mp_langCbx->SetSelection(selection);
    } else if (mp_digitalLang) {
        // The read-only text shows names[selection], or the fallback when selection is out of
        // range. For example, selection 5 with 3 names shows the fallback.
        mp_digitalLang->ChangeValue(selection >= 0 && selection < int(names.size()) ? names[size_t(selection)]
                                                                                  : fallback);
        mp_digitalLang->Disable();
    }
}

void PADSettingsDlg::PopulateLangComboBox(const wxString& currentName, const PadLanguageList& list)
{
    // The image base names and codes follow the same row order as imageNames; applyChanges indexes
    // both with the selected row.
    mas_digitalLangFileArray = list.imageFiles;
    mi_currentLang.assign(list.imageCodes.begin(), list.imageCodes.end());
    if (mp_langCbx) {
        for (const wxString& name : list.imageNames)
            mp_langCbx->Append(name);
        // currentName is added only when both name lists are empty. When imageNames is empty but
        // names is not, the list stays empty.
        if (list.imageNames.empty() && list.names.empty()) {
            mp_langCbx->Append(currentName);
            mp_langCbx->SetSelection(0);
        } else if (list.imageSelection >= 0) {
            mp_langCbx->SetSelection(list.imageSelection);
        }
    } else if (mp_digitalLang) {
        // Shows the PAD's own name when the catalogue is empty, otherwise the catalogue's selected
        // name, otherwise the fallback.
        wxString shown = list.fallback;
        if (list.names.empty())
            shown = currentName;
        else if (list.selection >= 0)
            shown = list.names[size_t(list.selection)];
        mp_digitalLang->ChangeValue(shown);
        mp_digitalLang->Disable();
    }
}

// Stops the timer first so that a tick cannot finish the dialog a second time. When the dialog is
// not modal, the result is only recorded for GetReturnCode and the window is hidden.
void PADSettingsDlg::finish(int result)
{
    m_connectionTimer.Stop();
    if (IsModal()) {
        EndModal(result);
    } else {
        SetReturnCode(result);
        Hide();
    }
}

void PADSettingsDlg::OnOk(wxCommandEvent&)
{
    // Re-entry guard: the message boxes and progress dialog opened by applyChanges keep events
    // flowing, so a second OK click could otherwise start the steps again.
    if (mb_busy)
        return;
    mb_busy = true;
    const int result = applyChanges();
    mb_busy = false;
    finish(result);
}

void PADSettingsDlg::OnCancel(wxCommandEvent&)
{
    if (!mb_busy)
        finish(wxID_CANCEL);
}

void PADSettingsDlg::OnClose(wxCloseEvent& event)
{
    if (mb_busy) {
        // Vetoing the close keeps the window while OK's steps run.
        event.Veto();
        return;
    }
    finish(wxID_CANCEL);
}

void PADSettingsDlg::OnConnectionTimer(wxTimerEvent&)
{
    // No check while busy, so the timer cannot close the dialog in the middle of applyChanges.
    if (mb_busy)
        return;
    if (!mp_padConnection || !mp_padConnection->commsGood()) {
        wxLogWarning("PAD link lost: the settings dialog closes");
        // Lets the caller tell this close from a user's Cancel, since both return wxID_CANCEL.
        mb_linkLost = true;
        finish(wxID_CANCEL);
    }
}

int PADSettingsDlg::applyChanges()
{
    if (!mp_configData || !mp_padConnection)
        return wxID_CANCEL;
    PadSettingsRecord& record = *mp_configData;
    const bool autoShock = mp_padConnection->isAutoShockDevice();
    const int volume = getSpeakerVolume();
    const int selection = languageSelection();
    // A change needs a selected row that differs from the snapshot. With no list, selection is -1
    // and never counts as a change.
    const bool languageChanged = selection >= 0 && selection != mi_copyLang;
    bool needsWrite = false;
    // Each field adds a write only when it differs from the snapshot and the record's setter
    // returns true.
    if (volume != mi_copySpkVol && record.setSpeakerVolume(volume))
        needsWrite = true;
    if (!mb_oldConfigMode && mp_metEnable->GetValue() != mb_copyMetOn && record.setMetronome(mp_metEnable->GetValue()))
        needsWrite = true;
    // Nothing changed: returns wxID_OK without writing and without asking for the password.
    if (!needsWrite && !languageChanged)
        return wxID_OK;

    const wxString language = languageText();
    if (languageChanged) {
        STDCordaDialog ask(this, STDCordaDialog::Risky(), NS_Prompts::prompt_do_not_unplug(language), _("Warning"),
                           QUESTION_SIZE);
        // The warning comes before the password, so declining it never asks for the password.
        if (ask.ShowModal() != wxID_OK)
            return wxID_NO;
    }
    PasswordProtectionDlg password(this, wxID_ANY, _("Password Protection"));
    if (password.ShowModal() != wxID_OK)
        return wxID_CANCEL; // Cancel, Escape or the close box: the PAD stays as it is
    // The rest runs in windows of its own: the settings dialog goes now, and
    // finish() gives its modal run the final result.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();

    wxString notWritten; // what a failed write of the record leaves behind
    if (languageChanged) {
        // Chip type 0 (analogue): the language is only a record field. It is set when the base
        // language is not -2 and the row has a code, and the record write below carries it.
        if (mi_chipType == 0) {
            if (mi_base_lang != -2 && selection < int(mi_currentLang.size()))
                record.setAnalogueLanguage(mi_currentLang[size_t(selection)]);
            notWritten = NS_Prompts::prompt_languageNotChanged(language);
        } else {
            // Digital: a row beyond the image list returns Cancel with nothing written.
            if (selection >= int(mas_digitalLangFileArray.size()))
                return wxID_CANCEL;
            // For example, the base name "French" becomes French.mem inside the languages folder.
            const wxString image =
                wxFileName(languagesFolder(), mas_digitalLangFileArray[size_t(selection)] + ".mem").GetFullPath();
            // Checked again here because the file may have been removed since the list was built.
            if (!wxFileName::FileExists(image)) {
                wxLogError("Voice prompt image %s not found", image);
                CordaMessageBox(wxString::Format(_("The voice prompts for %s are no longer in the folder \"%s\"."),
                                                 language, languagesFolder()) +
                                    "\n" + _("Nothing was changed on the PAD."),
                                _("Warning"), wxOK | wxICON_WARNING, this);
                return wxID_CANCEL;
            }
            if (!reprogramSpeechChip(image, autoShock))
                return wxID_OK; // the record keeps the old language
            // The catalogue code of the language programmed, also when the
            // PAD's previous language was not recognised.
            record.setDigitalLanguage(mi_currentLang[size_t(selection)]);
            notWritten = NS_Prompts::prompt_promptsWithoutSettings(language);
        }
    } else if (mb_oldConfigMode) {
        // For old-config PADs, this note comes before the retry advice if the write fails.
        notWritten = _("The settings were not written to the PAD.");
    }

    // A failed write still returns wxID_OK; writeRecord has already told the user and set the
    // comms-error flag.
    if (!writeRecord(notWritten))
        return wxID_OK;
    // Without a language change the user is told the PAD restarts; with one, the success dialog
    // offers the manual instead.
    if (!languageChanged) {
        CordaMessageBox(_("The new settings were written to the PAD.") + "\n" +
                            _("The PAD restarts now to use them; it is linked again when it is back."),
                        _("PAD Configuration"), wxOK | wxICON_INFORMATION, this);
    } else {
        // Told only now that the PAD's settings name the new language.
        STDCordaDialog done(this, false, false,
                            _("Speech Prompts Successfully Changed.") + "\n\n" +
                                wxString::Format(_("Download the %s PAD user manual from the Brenlow Technologies "
                                                   "Ltd website?"),
                                                 language),
                            wxID_ANY, _("Brenlow"), wxDefaultPosition, QUESTION_SIZE);
        if (done.ShowModal() == wxID_OK) {
            const wxString page = InstallationSettings().GetManualPage();
            // Skipped when no manual page is configured or OpenManualPage holds no target.
            if (!page.empty() && OpenManualPage)
                OpenManualPage(page);
        }
    }
    return wxID_OK;
}

bool PADSettingsDlg::writeRecord(const wxString& notWritten)
{
    // Old-config PADs take the record through setConfiguration, which returns a bool. The others
    // take it through setConfigSector, where only SUCCESS counts.
    const bool written = mb_oldConfigMode ? mp_padConnection->setConfiguration(mp_configData->data())
                                          : mp_padConnection->setConfigSector(mp_configData->data()) == KVLPAD::SUCCESS;
    if (written)
        return true;
    wxLogError(mb_oldConfigMode ? "Failed to set configuration to PAD" : "Failed to write configuration sector to PAD");
    // For example, after a digital change the message is the note that the prompts were written
    // but the settings were not, a newline, then the advice to check connections.
    CordaMessageBox((notWritten.empty() ? wxString() : notWritten + "\n") +
                        _("Check all connections and select option again"),
                    _("Communications Error"), wxOK | wxICON_ERROR, this);
    mb_commsError = true;
    return false;
}

bool PADSettingsDlg::reprogramSpeechChip(const wxString& image, bool autoShock)
{
    // Loops until the image is written or the user answers No. A pass tries to write only when the
    // link answers; otherwise it goes straight to the error and retry question.
    for (;;) {
        if (mp_padConnection && mp_padConnection->commsGood()) {
            int result;
            {
                // Erasing and writing are one operation: a device notice
                // between them waits until it is over.
                const KVLPAD::Hold hold(*mp_padConnection);
                // The progress range is 200. Erasing runs between 10 and 30, and reprogramDS then
                // continues with the same progress dialog.
                auto progress = BasicUI::MakeProgress(_("Erasing Speech Chip memory"), _("Progress..."), 200,
                                                      BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
                progress->Update(10);
                result = mp_padConnection->eraseDS(progress.get(), autoShock);
                progress->Update(30);
                // Writing is skipped when erasing failed; either failure leads to the retry
                // question.
                if (result == KVLPAD::SUCCESS)
                    result = mp_padConnection->reprogramDS(image, progress.get(), autoShock);
            }
            if (result == KVLPAD::SUCCESS)
                return true;
            wxLogError("Reprogramming the speech chip failed (result %d)", result);
        }
        if (CordaMessageBox(NS_Prompts::prompt_reprogrammingError() + "\n\n" + NS_Prompts::prompt_retryReprogramming(),
                            _("Warning"), wxYES_NO | wxICON_ERROR, this) != wxYES)
            return false;
        // On retry, the link is replaced through m_reconnect only when the current one does not
        // answer. A null result makes the next pass skip straight to the question again.
        if ((!mp_padConnection || !mp_padConnection->commsGood()) && m_reconnect)
            mp_padConnection = m_reconnect();
    }
}
