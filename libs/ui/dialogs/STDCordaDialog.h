#pragma once
// The program's standard message dialog: the product logo, a centred message,
// either Yes and No or a single OK, and optionally the "Check for Automatic
// Updates" box that shows and sets the stored "AutoUpdate" choice. A question
// whose Yes destroys or risks something (erasing, a flat battery, a PAD left
// without prompts) is made risky: the warning icon in place of the logo, and
// No as the default button, so that Enter never agrees to it.
//
// Modal results: 5100 (wxID_OK) for Yes or OK, 5104 (wxID_NO) for No, 5101
// (wxID_CANCEL) when the window is closed or Escape is pressed.

#include <wx/dialog.h>

class wxCheckBox;

class STDCordaDialog : public wxDialog {
public:
    enum {
        ID_STDCORDADIALOG = 10000,
        ID_MESSAGE_TEXT = 5105, // wxID_STATIC
        ID_UPDATE_CHECK = 10003
    };
    static const char* const AUTO_UPDATE_KEY; // "AutoUpdate"

    STDCordaDialog(wxWindow* parent, bool isAutoUpdate, bool okOnly, const wxString& message,
                   wxWindowID id = ID_STDCORDADIALOG, const wxString& caption = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(550, 420),
                   long style = wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxRESIZE_BORDER);

    struct Risky {};
    // A risky Yes-or-No question (see above).
    STDCordaDialog(wxWindow* parent, Risky, const wxString& message, const wxString& caption,
                   const wxSize& size = wxSize(550, 420));

    // The name of the picture above the message: "logo", or "warning" in a risky question.
    static const char* const LOGO_NAME;
    static const char* const WARNING_NAME;

    // The "AutoUpdate" setting of the configuration store; true when absent.
    static bool GetRegUpdateValue();
    // Stores the setting and flushes the store. False when it could not be written.
    static bool SetRegUpdateValue(bool value);
    static bool ShowToolTips() { return true; }

    // The check box, or nullptr when the dialog has none.
    wxCheckBox* GetUpdateCheck() const { return mp_updateCheck; }

private:
    void CreateGUIControls(bool okOnly, bool risky, const wxString& message);
    void selectedYes(wxCommandEvent& event);
    void selectedNo(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void storeUpdateCheck();

    bool mb_isAutoUpdate;
    wxCheckBox* mp_updateCheck = nullptr;
};
