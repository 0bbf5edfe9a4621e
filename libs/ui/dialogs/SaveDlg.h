#pragma once
// "Enter Patient Details": the question asked before an incident is saved as
// a record. It shows the record type and number the record will get (worked
// out by the record cache), lets the user choose a record type or add one
// (NewRecordDlg), and collects surname, forename, date of birth and patient
// ID; the event date and time is shown read-only. It writes nothing itself
// except a new record type; after Save, getfilledDBLineEntry gives the record
// cache line to store once the record files are written.
//
// Save refuses patient details holding a TAB, a double quote or a line end,
// which the record cache cannot store, and a date of birth that is no date. Modal results: 5100 (wxID_OK) after
// Save, 5101 (wxID_CANCEL) for Cancel, Escape and the close box.

#include "CacheDBLineEntry.h"

#include <wx/arrstr.h>
#include <wx/dialog.h>

class IncidentCacheReader;
class wxBoxSizer;
class wxButton;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class SaveDlg : public wxDialog {
public:
    enum { ID_New_Record_Btn = 6000, ID_Save_Btn = 6001, ID_Type_Combo = 6002 };

    SaveDlg(wxWindow* parent, IncidentCacheReader& cacheDB, const wxString& dateTime, wxWindowID id = wxID_ANY,
            const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // After Save: the cache line for the record (its type numbered by the
    // cache now), with the details entered and the event date and time.
    CacheDBLineEntry getfilledDBLineEntry(const wxString& recordName, const wxString& batSerNo) const;

    // An empty text, or a day that has been: day, month and year (separated by
    // "/", "." or "-") or year-month-day.
    static bool isDateOfBirth(const wxString& text);

    // The controls, for the tests and the screenshots.
    wxComboBox* getRecordTypeCombo() const { return recordType; }
    // After Save: the chosen record type (without a number).
    const wxString& getRecordType() const { return record; }
    wxStaticText* getHeaderText() const { return headerTxt; }
    wxTextCtrl* getSurnameTxt() const { return surnameTxt; }
    wxTextCtrl* getFornameTxt() const { return fornameTxt; }
    wxTextCtrl* getDobTxt() const { return dobTxt; }
    wxTextCtrl* getIdTxt() const { return idTxt; }
    wxTextCtrl* getDateTimeTxt() const { return dateTimeTxt; }

private:
    void CreateGUIControls(const wxString& dateTime);
    wxTextCtrl* addRow(wxBoxSizer* into, wxStaticText*& label, const wxString& text, wxWindowID id);
    void showNextNumber();
    void OnComboTypeChange(wxCommandEvent& event);
    void OnNewRecordClick(wxCommandEvent& event);
    void OnSaveClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    IncidentCacheReader& m_cacheDB;
    wxComboBox* recordType = nullptr;
    wxStaticText* headerTxt = nullptr;
    wxBoxSizer* mainSizer = nullptr;
    wxBoxSizer* detailsSizer = nullptr;
    wxBoxSizer* buttonSizer = nullptr;
    wxStaticText* recordStTxt = nullptr;
    wxStaticText* surnameStTxt = nullptr;
    wxStaticText* fornameStTxt = nullptr;
    wxStaticText* dobStTxt = nullptr;
    wxStaticText* idStTxt = nullptr;
    wxStaticText* dateTimeStTxt = nullptr;
    wxTextCtrl* surnameTxt = nullptr;
    wxTextCtrl* fornameTxt = nullptr;
    wxTextCtrl* dobTxt = nullptr;
    wxTextCtrl* idTxt = nullptr;
    wxTextCtrl* dateTimeTxt = nullptr;
    wxButton* newRecordTypeBtn = nullptr;
    wxButton* cancelBtn = nullptr;
    wxButton* saveBtn = nullptr;

    // The results, set by Save.
    wxString record;
    wxString surname;
    wxString forname;
    wxString dob;
    wxString id;
    wxString dateTime;
};
