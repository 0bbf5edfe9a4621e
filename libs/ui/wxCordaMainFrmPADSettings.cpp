// PAD maintenance from the PAD settings page: "Edit PAD Configuration".
//
// The settings record is read with the PAD's own command: the 7-byte
// configuration block on software 1.0 PADs, the 64-byte configuration sector
// on every later one (PadSettingsRecord.h has the bytes). The languages come
// from the event catalogue; a digital chip's from the prompt images found in
// "Languages". After the dialog ends with OK the PAD restarts by cycling its
// USB port, and comes back with its new settings.
#include "wxCordaMainFrm.h"

#include <wx/log.h>
#include <wx/panel.h>

#include "CordaMessageBox.h"
#include "KVLPAD.h"
#include "NS_Prompts.h"
#include "PADSettingsDlg.h"
#include "PadHistoryRecorder.h"
#include "PadSettingsRecord.h"
#include "VeyEventConfig.h"

namespace {

void catalogueLacksLanguage(wxWindow* parent)
{
    CordaMessageBox(_("Your current version of veyoptions.conf does not contain the language option for this device.") +
                        "\n" + _("Please contact your dealer for an update."),
                    _("Warning"), wxOK | wxICON_WARNING, parent);
}

} // namespace

void wxCordaMainFrm::OnPADConfigClick(wxCommandEvent&)
{
    if (!mp_padConnection) {
        showGenericCommsError();
        return;
    }
    FindDeviceType();
    KVLPAD& link = *mp_padConnection;
    PadSettingsRecord record;
    unsigned char version[3] = {0, 0, 0};
    if (link.getSWVersion(version) != KVLPAD::SUCCESS) {
        wxLogWarning("Failed to get SW Version from PAD");
        CordaMessageBox(NS_Prompts::comms_error(), _("Communications Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    wxLogWarning("Got SW Version from PAD");
    const bool oldConfigMode = version[0] == 1 && version[1] == 0;
    if (oldConfigMode ? !link.getConfiguration(record.data())
                      : link.getConfigSector(record.data()) != KVLPAD::SUCCESS) {
        wxLogWarning(oldConfigMode ? "Failed to get config from PAD" : "Failed to get configSector from PAD");
        CordaMessageBox(NS_Prompts::comms_error(), _("Communications Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    auto writeRecord = [&] {
        return oldConfigMode ? link.setConfiguration(record.data())
                             : link.setConfigSector(record.data()) == KVLPAD::SUCCESS;
    };

    PadLanguageList languages;
    if (mi_padSpeechChip == 0) {
        int id = record.analogueLanguage();
        if (id == PadSettingsRecord::NO_LANGUAGE) {
            // A PAD without a language speaks the first one.
            id = 1;
            record.setAnalogueLanguage(id);
            if (!writeRecord()) {
                SetStatusText(_("Communications Error"));
                showGenericCommsError();
                return;
            }
        }
        mi_base_lang = id;
        if (id == PadSettingsRecord::ILLEGAL_LANGUAGE) {
            CordaMessageBox(_("The language detected is illegal.") + "\n" +
                                _("Please contact your dealer for further information."),
                            _("Warning"), wxOK | wxICON_EXCLAMATION, this);
            return;
        }
        languages = PadLanguageList::analogue(*mp_eventlist, id);
    } else {
        const int id = record.digitalLanguage();
        mi_base_lang = id < 0 ? 0 : id;
        languages = PadLanguageList::digital(*mp_eventlist, id, mb_isAutoShock, PADSettingsDlg::languagesFolder());
    }
    if (languages.catalogueLacks)
        catalogueLacksLanguage(this);
    mi_base_lang = languages.baseLang;

    PADSettingsDlg dialog(mp_mainPanel, mi_padSpeechChip, mi_padLabelType, wxID_ANY, _("PAD Configuration"));
    dialog.setSoftwareVersion(version[0], version[1], version[2]);
    dialog.setSpeakerVolume(record.speakerVolume());
    if (oldConfigMode)
        dialog.setOldConfigMode(true);
    else
        dialog.setMetronome(record.metronomeOn());
    if (mi_padSpeechChip == 0) {
        dialog.PopulateAnalogComboBox(languages.names, languages.codes, languages.selection, _("Not available"));
    } else {
        const wxString current = languages.selection >= 0 ? languages.names[size_t(languages.selection)]
                                                          : languages.fallback;
        dialog.PopulateLangComboBox(current, languages);
    }
    dialog.saveSettings();
    dialog.setPadConnection(mp_padConnection.get());
    dialog.setConfigData(&record);
    dialog.setBaseLang(mi_base_lang);
    // A PAD that went away during reprogramming is linked again when it is back.
    dialog.setReconnect([this]() -> KVLPAD* {
        if (mp_padConnection && !mp_padConnection->commsGood())
            dropPadConnection();
        linkIfPadPresent();
        return mp_padConnection.get();
    });

    const int result = dialog.ShowModal();
    // Cancel changed nothing; OK wrote the settings, unless the PAD was lost.
    if (result == wxID_OK || dialog.linkLost())
        padHistory().record(mp_padConnection.get(), PadOperation::Settings, !dialog.linkLost(),
                            dialog.linkLost() ? int(KVLPAD::COMMS_FAIL) : int(KVLPAD::SUCCESS));
    if (dialog.linkLost()) {
        CordaMessageBox(NS_Prompts::comms_error(), _("Communications Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    if (result == wxID_OK && mp_padConnection && mp_padConnection->commsGood())
        mp_padConnection->CycleUSBPower();
}
