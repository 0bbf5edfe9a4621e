/*
 * Builds and runs the patient details dialog. Each labelled row goes into one vertical sizer, the
 * record type combo is filled from the cache, and the header shows the next record number or that
 * the type is full. A type change and New Record Type both refresh the header through
 * showNextNumber; New Record Type also writes the new type to the cache in a CacheTransaction.
 * Save checks the record type, the four patient fields and the date of birth, then copies every
 * field into the result strings and ends with wxID_OK. Cancel, Escape and the close box end with
 * wxID_CANCEL.
 */
#include "SaveDlg.h"

#include "CacheTransaction.h"
#include "CordaMessageBox.h"
#include "IncidentCacheReader.h"
#include "NewRecordDlg.h"
#include "ReadOnlyField.h"
#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/regex.h>
#include <wx/textctrl.h>

namespace {

// Width in pixels of every entry field and of the combo, so all entries form one column.
const int kFieldWidth = 215;

// What the record cache cannot store in a field.
bool holdsUnstorableText(const wxString& text)
{
    // A single TAB, double quote, carriage return or line feed anywhere in the text is enough: a
    // surname typed as O"Brien is refused.
    return text.find_first_of("\t\"\r\n") != wxString::npos;
}

// A label's text without its colon, to name the field in a message.
wxString fieldName(const wxStaticText* label)
{
    // The first Trim removes trailing spaces so a label such as "Surname: " still ends in the
    // colon; the last Trim removes a space left before it, so "D.O.B. :" gives "D.O.B.".
    wxString name = label->GetLabel();
    name.Trim();
    if (name.EndsWith(":"))
        name.RemoveLast();
    return name.Trim();
}

} // namespace

SaveDlg::SaveDlg(wxWindow* parent, IncidentCacheReader& cacheDB, const wxString& dateTimeText, wxWindowID winId,
                 const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, winId, title.empty() ? _("Enter Patient Details") : title, pos, size, style, "dialog"),
      m_cacheDB(cacheDB)
{
    CreateGUIControls(dateTimeText);
}

// The label is handed back through the reference. For ID_Type_Combo the row's control is the
// combo, stored in recordType, and the result is nullptr, so that row's return value must not be
// used.
wxTextCtrl* SaveDlg::addRow(wxBoxSizer* into, wxStaticText*& label, const wxString& text, wxWindowID winId)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(this, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    // Proportion 1 gives the label the spare width, and its right alignment puts the label's end
    // next to its field.
    row->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxTextCtrl* field = nullptr;
    if (winId != ID_Type_Combo) {
        field = new wxTextCtrl(this, winId, wxString(), wxDefaultPosition, wxSize(kFieldWidth, -1));
        row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    } else {
        recordType = new wxComboBox(this, ID_Type_Combo, wxString(), wxDefaultPosition, wxSize(kFieldWidth, -1), 0,
                                    nullptr, wxCB_READONLY);
        row->Add(recordType, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    into->Add(row, 0, wxEXPAND);
    return field;
}

void SaveDlg::CreateGUIControls(const wxString& dateTimeText)
{
    SetBackgroundColour(*wxWHITE);
    mainSizer = new wxBoxSizer(wxVERTICAL);

    headerTxt = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    headerTxt->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    mainSizer->Add(headerTxt, 0, wxEXPAND | wxALL, 10);

    detailsSizer = new wxBoxSizer(wxVERTICAL);
    // The result is dropped: this row only creates recordType and recordStTxt.
    addRow(detailsSizer, recordStTxt, _("Record Type:"), ID_Type_Combo);
    surnameTxt = addRow(detailsSizer, surnameStTxt, _("Surname:"), wxID_ANY);
    fornameTxt = addRow(detailsSizer, fornameStTxt, _("Forename:"), wxID_ANY);
    dobTxt = addRow(detailsSizer, dobStTxt, _("D.O.B.:"), wxID_ANY);
    idTxt = addRow(detailsSizer, idStTxt, _("Patient ID:"), wxID_ANY);
    dateTimeTxt = addRow(detailsSizer, dateTimeStTxt, _("Event Date and Time:"), wxID_ANY);
    dateTimeTxt->SetValue(dateTimeText);
    ReadOnlyField::hideCursor(dateTimeTxt);
    // TRANSLATORS: the form of a date of birth, shown in the empty field (day, month, year).
    dobTxt->SetHint(_("DD/MM/YYYY"));
    // The button-face colour sets the event time apart from the white entry fields.
    dateTimeTxt->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    mainSizer->Add(detailsSizer, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // Three buttons of one size, centred.
    buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    // One row of three cells with a 10 pixel gap; with wxEXPAND in each cell, every button takes
    // the size of the widest.
    auto* equal = new wxGridSizer(1, 3, 0, 10);
    newRecordTypeBtn = new wxButton(this, ID_New_Record_Btn, _("New Record Type"));
    saveBtn = new wxButton(this, ID_Save_Btn, _("Save"));
    cancelBtn = new wxButton(this, wxID_CANCEL, _("Cancel"));
    for (wxButton* button : {newRecordTypeBtn, saveBtn, cancelBtn})
        equal->Add(button, 0, wxEXPAND);
    // Enter presses Save.
    saveBtn->SetDefault();
    buttonSizer->Add(equal, 0);
    mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    // The combo must be filled and its first type selected before showNextNumber, which reads the
    // combo's value. With no types the value stays empty and Save later refuses it.
    recordType->Append(m_cacheDB.getRecordTypeOptions());
    if (recordType->GetCount() > 0)
        recordType->SetSelection(0);
    showNextNumber();

    SetSizer(mainSizer);
    mainSizer->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    // Escape sends wxID_CANCEL, which reaches OnCancelClick through the binding below.
    SetEscapeId(wxID_CANCEL);
    surnameTxt->SetFocus();
    Centre(wxBOTH);

    Bind(wxEVT_COMBOBOX, &SaveDlg::OnComboTypeChange, this, ID_Type_Combo);
    Bind(wxEVT_BUTTON, &SaveDlg::OnNewRecordClick, this, ID_New_Record_Btn);
    Bind(wxEVT_BUTTON, &SaveDlg::OnSaveClick, this, ID_Save_Btn);
    Bind(wxEVT_BUTTON, &SaveDlg::OnCancelClick, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &SaveDlg::OnClose, this);
}

void SaveDlg::showNextNumber()
{
    const wxString type = recordType->GetValue();
    // The full test comes first: a full type shows "<type> has no record numbers left" in place of
    // a number.
    headerTxt->SetLabel(m_cacheDB.isTypeFull(type)
                            ? wxString::Format(_("%s has no record numbers left"), type)
                            : m_cacheDB.getNextTypeNumber(type));
    // The header was created with wxST_NO_AUTORESIZE, so a new label does not resize itself;
    // Layout re-applies the sizers.
    Layout();
}

void SaveDlg::OnComboTypeChange(wxCommandEvent&)
{
    showNextNumber();
}

void SaveDlg::OnNewRecordClick(wxCommandEvent&)
{
    // The inner scope destroys NewRecordDlg before any message box or cache write, so those appear
    // over this dialog alone.
    wxString name;
    {
        NewRecordDlg ask(this, wxID_ANY, _("Enter New Record Type"), wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        if (ask.ShowModal() != wxID_OK)
            return;
        name = ask.getNewRecName();
    }
    // The search is case-sensitive: "ECG" and "ecg" count as different types.
    if (recordType->FindString(name, true) != wxNOT_FOUND) {
        CordaMessageBox(_("Record type already exists"), _("Info"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    // Written at once, so the type stays even if the save is cancelled; the
    // list is read again first, so another window's changes are kept.
    CacheTransaction change(m_cacheDB);
    // When the transaction cannot start, its failure text is shown and nothing is added or
    // selected.
    if (!change.ok()) {
        CordaMessageBox(change.failure(), _("Info"), wxOK | wxICON_WARNING, this);
        return;
    }
    // A type the cache already has a number for, or reports as full, is known, e.g. one added by
    // another window after this combo was filled. It is not added again, but it is still listed
    // and selected below.
    const bool known = !m_cacheDB.getNextTypeNumber(name).empty() || m_cacheDB.isTypeFull(name);
    if (!known && !m_cacheDB.addNewRecordTypeName(name)) {
        // Not a duplicate: the cache cannot take changes in this run.
        CordaMessageBox(_("The new record type could not be added to the list of saved records."), _("Info"),
                        wxOK | wxICON_WARNING, this);
        return;
    }
    // A failure here is tried again, and reported, when the record is saved.
    if (!change.commit())
        wxLogWarning("The new record type %s is not written yet", name);
    // Another window may have added types meanwhile: offer them all.
    recordType->Set(m_cacheDB.getRecordTypeOptions());
    // The new name is selected in the reread list, and the header then shows its first number.
    recordType->SetStringSelection(name);
    showNextNumber();
}

void SaveDlg::OnSaveClick(wxCommandEvent&)
{
    // Empty only when the cache offers no types, because the combo is read-only.
    if (recordType->GetValue().empty()) {
        CordaMessageBox(_("Please choose a record type, or add one with New Record Type."), _("Input Error"),
                        wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    const struct {
        wxTextCtrl* field;
        wxStaticText* label;
    } details[] = {{surnameTxt, surnameStTxt}, {fornameTxt, fornameStTxt}, {dobTxt, dobStTxt}, {idTxt, idStTxt}};
    for (const auto& d : details) {
        if (holdsUnstorableText(d.field->GetValue())) {
            CordaMessageBox(wxString::Format(_("%s cannot hold a TAB, a double quote (\") or a line break.\n"
                                               "Please correct it and save again."),
                                             fieldName(d.label)),
                            _("Input Error"), wxOK | wxICON_EXCLAMATION, this);
            // Focus goes to the first field that fails, and the others are checked on the next
            // Save.
            d.field->SetFocus();
            return;
        }
    }
    // Runs after the character check, so a date of birth holding a TAB gets the character message.
    if (!isDateOfBirth(dobTxt->GetValue())) {
        CordaMessageBox(wxString::Format(_("\"%s\" is not a date of birth.\nPlease enter it as day, month and year, "
                                           "for example 31/01/1960, or leave the field empty."),
                                         dobTxt->GetValue()),
                        _("Input Error"), wxOK | wxICON_EXCLAMATION, this);
        dobTxt->SetFocus();
        dobTxt->SelectAll();
        return;
    }
    // The results are copied only once every check has passed; until Save they stay empty.
    record = recordType->GetValue();
    surname = surnameTxt->GetValue();
    forname = fornameTxt->GetValue();
    dob = dobTxt->GetValue();
    id = idTxt->GetValue();
    dateTime = dateTimeTxt->GetValue();
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

bool SaveDlg::isDateOfBirth(const wxString& text)
{
    // Both ends are trimmed, so a field of spaces alone counts as empty and is accepted.
    wxString date = text;
    date.Trim().Trim(false);
    if (date.empty())
        return true;
    // Day, month and year (31/01/1960, 31.01.1960, 31-1-1960), or year, month and day (1960-01-31).
    static const wxRegEx dayFirst("^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4})$");
    // Both patterns are static and so compiled once. The year-first form accepts only "-" as
    // separator.
    static const wxRegEx yearFirst("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$");
    unsigned long day = 0, month = 0, year = 0;
    // "1960-01-31" cannot match the day-first pattern, because that pattern's first group has at
    // most two digits.
    if (dayFirst.Matches(date)) {
        dayFirst.GetMatch(date, 1).ToULong(&day);
        dayFirst.GetMatch(date, 2).ToULong(&month);
        dayFirst.GetMatch(date, 3).ToULong(&year);
    } else if (yearFirst.Matches(date)) {
        yearFirst.GetMatch(date, 1).ToULong(&year);
        yearFirst.GetMatch(date, 2).ToULong(&month);
        yearFirst.GetMatch(date, 3).ToULong(&day);
    } else {
        return false;
    }
    // Years before 1850, day 0, and months 0 or 13 are refused before any calendar is consulted.
    if (year < 1850 || month < 1 || month > 12 || day < 1)
        return false;
    // wxDateTime months count from 0, so month 1 becomes wxDateTime::Jan.
    const auto m = wxDateTime::Month(month - 1);
    // The day count follows leap years: 29/02/1960 passes this test, 29/02/1961 is refused.
    if (day > wxDateTime::GetNumberOfDays(m, int(year)))
        return false;
    // Not after today.
    return wxDateTime(wxDateTime::wxDateTime_t(day), m, int(year)) <= wxDateTime::Today();
}

void SaveDlg::OnCancelClick(wxCommandEvent&)
{
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}

void SaveDlg::OnClose(wxCloseEvent&)
{
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}

// The record number is asked of the cache at the time of this call, for the type chosen at Save.
// recordName and batSerNo come from the caller; the other details are those copied at Save.
CacheDBLineEntry SaveDlg::getfilledDBLineEntry(const wxString& recordName, const wxString& batSerNo) const
{
    return CacheDBLineEntry(recordName, m_cacheDB.getNextTypeNumber(record), dateTime, surname, forname, dob, id,
                            batSerNo);
}
