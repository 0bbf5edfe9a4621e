// The PDU pages: finding the memory card, "PDU Data" (the card's incidents on
// the device event list page; View there is retrieveAndView's card branch)
// and "PDU Settings" (the PDU Configuration view of the card's config.dat).
#include "wxCordaMainFrm.h"

#include <algorithm>
#include <vector>

#include <wx/datetime.h>
#include <wx/log.h>

#include "CardLocator.h"
#include "CordaMessageBox.h"
#include "FATController.h"
#include "PDUConfig.h"
#include "PDUConfigDlg.h"
#include "art/CordaArtProvider.h"

// The PDU page opens only when a card is found; findCRDrive has already shown the message
// otherwise.
void wxCordaMainFrm::OnPDUClick(wxCommandEvent&)
{
    if (findCRDrive())
        switchToPane(PDUMain);
}

// On success, the card's path is stored in m_CRDriveStr, which PDU Data, PDU Settings and the
// battery usage count all read. On failure m_CRDriveStr keeps its previous value.
bool wxCordaMainFrm::findCRDrive()
{
    const wxString card = CardLocator::findCard();
    if (!card.empty()) {
        m_CRDriveStr = card;
        wxLogMessage("Memory card found in %s", card);
        return true;
    }
    wxLogWarning("No memory card found");
    CordaMessageBox(_("Cannot find Card.") + "\n" + _("Please check connections and try again"), _("Card Reader"),
                    wxOK | wxICON_WARNING, this);
    return false;
}

// The steps run in order: list the card's incidents, read config.dat, find the serial number, then
// show the list. Any failing step returns before the list or the page changes.
void wxCordaMainFrm::OnPDUDownloadClick(wxCommandEvent&)
{
    if (m_CRDriveStr.empty() || !mp_fc) {
        showGenericCommsError();
        return;
    }
    // Negative results are failures, and showCardFailure picks the message for them.
    if (int result = mp_fc->fillCRIncidentList(m_CRDriveStr); result < 0) {
        wxLogError("PDU Data failed (result %d)", result);
        showCardFailure(result);
        return;
    }
    std::vector<unsigned char> config;
    if (!PDUConfig::readConfig(FATController::cardFile(m_CRDriveStr, "config.dat"), config)) {
        wxLogError("PDU Data: config.dat cannot be read");
        showGenericCommsError();
        return;
    }
    wxString serial;
    // The serial number is searched from IDENTITY_OFFSET on. If config.dat is no longer than that
    // offset, the length would be zero or wrap, so the search is skipped and unknownText is used;
    // the same happens when no serial is found.
    if (config.size() <= PDUConfig::IDENTITY_OFFSET ||
        !findPDUSerialNumber(config.data() + PDUConfig::IDENTITY_OFFSET, config.size() - PDUConfig::IDENTITY_OFFSET,
                             serial))
        serial = PDUConfig::unknownText();
    mp_fc->setBatSerNo(serial);
    wxLogMessage("PDU Data: %zu incidents listed", mp_fc->getList().size());
    updateIncidentList(mp_fc->getList());
    // Erase and Save All apply to a PAD only.
    eraseButton()->Disable();
    archiveButton()->Disable();
    switchToPane(downloadPDU);
}

void wxCordaMainFrm::showCardFailure(int result)
{
    // When failureMessage has no text for a result, the generic communications error is shown
    // instead.
    const wxString message = FATController::failureMessage(result);
    if (message.empty())
        showGenericCommsError();
    else
        CordaMessageBox(message, _("Card Reader"), wxOK | wxICON_ERROR, this);
}

bool wxCordaMainFrm::findPDUSerialNumber(const unsigned char* block, size_t length, wxString& serial) const
{
    // The length is clipped to IDENTITY_SIZE, so the search never reads past the identity block
    // even when more bytes follow it.
    return PDUConfig::findSerialNumber(block, std::min(length, PDUConfig::IDENTITY_SIZE), serial);
}

int wxCordaMainFrm::getBatteryUsageMonths(int day, int month, int year)
{
    // The pads count as switched on only when SearchForPadsOn returns 1 or more; with no
    // controller they count as off. Months are counted up to today.
    const bool padsOn = mp_fc && mp_fc->SearchForPadsOn(m_CRDriveStr) >= 1;
    return PDUConfig::batteryUsageMonths(day, month, year, wxDateTime::Today(), padsOn);
}

void wxCordaMainFrm::OnPDUConfigClick(wxCommandEvent&)
{
    std::vector<unsigned char> bytes;
    // A card path, a controller and a readable config.dat are all needed; lacking any of them
    // gives the generic error.
    if (m_CRDriveStr.empty() || !mp_fc ||
        !PDUConfig::readConfig(FATController::cardFile(m_CRDriveStr, "config.dat"), bytes)) {
        wxLogError("PDU Settings: config.dat cannot be read");
        showGenericCommsError();
        return;
    }
    // The battery's use is read from events.dat, which must be a card's.
    if (!FATController::withinCardBounds(m_CRDriveStr)) {
        wxLogError("PDU Settings: the card is damaged");
        showCardFailure(FATController::CARD_DAMAGED);
        return;
    }
    if (bytes.size() < PDUConfig::CONFIG_SIZE)
        wxLogWarning("config.dat holds %zu bytes only; the fields past its end are unknown", bytes.size());
    const PDUConfig::Fields f = PDUConfig::decode(bytes);
    // value_or(-1) logs -1 for any field that decode left empty.
    wxLogMessage("Language value is: %d", f.language.value_or(-1));
    wxLogMessage("Manufacture day is: %d", f.madeDay.value_or(-1));
    wxLogMessage("Manufacture month is: %d", f.madeMonth.value_or(-1));
    wxLogMessage("Manufacture year is: %d", f.madeYear.value_or(-1));

    const float percentUsed = mp_fc->getPercentageUsed(m_CRDriveStr);
    wxLogMessage("Memory card %.1f%% used", percentUsed);

    // Without a manufacture date the battery's state is unknown (capacity below 0).
    double capacity = -1.0;
    int expiryMonth = 0, expiryYear = 0;
    // Capacity and expiry are worked out only when all three date fields are present. Otherwise
    // capacity stays -1 and the expiry month and year stay 0.
    if (f.madeDay && f.madeMonth && f.madeYear) {
        capacity = PDUConfig::capacityFor(getBatteryUsageMonths(*f.madeDay, *f.madeMonth, *f.madeYear));
        PDUConfig::expiryMonthYear(*f.madeMonth, *f.madeYear, expiryMonth, expiryYear);
    }

    PDUConfigDlg dialog(this, false);
    dialog.SetIcons(CordaArt::GetIconBundle("sample"));
    dialog.setLanguage(f.language);
    dialog.setSpeakerVolume(f.volume);
    dialog.setMetronome(f.metronome);
    dialog.setCPRDuration(f.cprDuration);
    dialog.setCPRRate(f.cprRate);
    dialog.setBatteryCapacity(capacity, percentUsed);
    dialog.setSerialNumber(f.serial);
    dialog.setSoftwareVer(f.swMajor, f.swMinor, f.swRelease);
    // The expiry date is always shown as the first day of the month that expiryMonthYear gives.
    dialog.setExpiryDate(1, expiryMonth, expiryYear);
    dialog.CentreOnParent();
    // The dialog's answer is not read here.
    dialog.ShowModal();
}
