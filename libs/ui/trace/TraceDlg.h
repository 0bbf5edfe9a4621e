#pragma once
// The window in which the user looks at one incident: three stacked 10-second
// ECG strips with their event markers and amplitude scales, a scroll bar over
// the whole recording, the event list (a click shows the event's strip), the
// patient details of the record, a player for the voice recording, and Save,
// Print, Print Preview, Export (EDF+, WFDB or CSV files, ExportFlow) and Back.
//
// It reads the filtered ECG from the incident's cache file a strip at a time
// (EcgCacheReader, strip geometry in TraceStrips.h) and owns the incident.
// Scroll position p shows strips p, p+1 and p+2. On a focused strip the arrow
// keys move by a strip, Page Up and Page Down by three, Home and End go to the
// start and the end; Escape is Back.
//
// Its methods live in two files:
//   TraceDlg.cpp         construction, layout, scrolling, the list and the strips
//   TraceDlgActions.cpp  Save, Print, Print Preview, Export, Back
//   TraceDlgSignals.cpp  the findings from the recorded signals and their marks

#include "EcgCacheReader.h"
#include "SignalFindings.h"
#include "TraceStrips.h"

#include <array>
#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/dialog.h>

class wxBitmapButton;
class wxCheckBox;
class wxKeyEvent;
class wxListEvent;
class wxListView;
class wxPrintData;
class wxScrollBar;
class wxScrollEvent;
class wxStaticText;
class wxTextCtrl;

class CacheDBLineEntry;
class Incident;
class IncidentCacheReader;
class MarkerWindow;
class RescueSummaryPane;
class ScaleWindow;
class TraceAudioPlayer;
class TraceWindow;

class TraceDlg : public wxDialog {
public:
    static constexpr int TRACE_TOP_BOTTOM_GUTTER = 15;
    static constexpr int TRACE_LEFT_RIGHT_GUTTER = 15;
    static constexpr int FULL_SCALE_MV = 5;

    enum {
        ID_ScrollBar = 6000,
        ID_List_Ctrl = 6001,
        ID_Save_Button = 6002,
        ID_Print_Button = 6003,
        ID_Print_Preview_Button = 6004,
        ID_Back_Button = 6005,
        ID_Export_Button = 6006,
        ID_Marks_Check = 6007
    };

    // Takes over the incident. With a missing or empty ECG cache file nothing
    // is built and ShowModal tells the user instead of showing an empty window.
    TraceDlg(std::unique_ptr<Incident> incident, IncidentCacheReader& cacheDB, wxWindow* parent,
             const wxString& incDate, wxWindowID id = wxID_ANY, const wxString& title = _("*Untitled"),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
                          wxRESIZE_BORDER | wxCLIP_CHILDREN);
    ~TraceDlg() override;

    int ShowModal() override;

    // Save is offered until the incident is saved, or the caller disables it
    // (a record that is saved already).
    void setSaveEnabled(bool enabled);
    bool isSaveEnabled() const;
    void setBatSerNo(const wxString& batSerNo) { m_batSerNo = batSerNo; }
    void showNonBlankInfo();
    // The start as shown (ShownTime), else the stored date text.
    wxString shownDate(const wxString& stored) const;

    // Length in bytes of the ECG cache file, or -1 when it does not exist.
    int getCacheLength() const;
    int displayFromSec(int second);
    int readData(int startSec, int* buffer);
    int readEvents(int startSec, ArrayOfVeyEvents& out) const;

    // State for the workflows and the tests.
    bool hasTrace() const { return mb_hasTrace; }
    int getLength() const { return m_length; }
    int getDisplayStartSec() const { return m_DisplayStartSec; }
    int getTraceCount() const { return m_trace_count; }
    const Incident& getIncident() const { return *p_incident; }
    const wxString& getBatSerNo() const { return m_batSerNo; }
    wxPrintData& getPrintData() { return *g_printData; }
    TraceWindow* getTraceWindow(int i) const { return m_traces[i]; }
    MarkerWindow* getMarkerWindow(int i) const { return m_markers[i]; }
    ScaleWindow* getScaleWindow(int i) const { return m_scales[i]; }
    TraceAudioPlayer* getAudioPlayer() const { return mp_player; }
    RescueSummaryPane* getSummaryPane() const { return mp_summary; }
    // What the analysis of the recorded signals found; computed here if the
    // first paint has not asked for it yet.
    const SignalFindings& findings();
    bool hasFindings() const { return mb_analysed; }
    // Computes the findings (once) and shows them in the summary and on the strips.
    void analyseSignals();
    wxCheckBox* getMarksCheck() const { return mp_marksCheck; }
    // Whether the strips show the findings' marks (the check box is ticked).
    bool marksShown() const;
    // The cache line the printout takes its header from, built from what the dialog shows.
    CacheDBLineEntry printLine() const;
    // "Untitled Corda ZOR Printout" for an unsaved incident, else the dialog title.
    wxString printoutTitle() const;

private:
    void CreateGUIControls();
    wxSizer* makeButton(wxWindowID id, const char* picture, const wxString& text, wxBitmapButton** button,
                        wxStaticText** label);
    void fillEventList();
    void setUpScrollBar();
    void applySaveState();
    void fitToDisplay();

    void OnSaveClick(wxCommandEvent& event);
    void OnPrintClick(wxCommandEvent& event);
    void OnPrintPreviewClick(wxCommandEvent& event);
    void OnBackClick(wxCommandEvent& event);
    void OnExportClick(wxCommandEvent& event);
    void OnListClick(wxListEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnStripKey(wxKeyEvent& event);
    void OnMarksToggle(wxCommandEvent& event);
    void OnFirstStripPaint(wxPaintEvent& event);
    // The findings' marks for the strips shown (none before the analysis).
    void setStripMarks();
    // Shows the strips from scroll position `position` (kept within the recording).
    void showPosition(int position);

    std::unique_ptr<wxPrintData> g_printData;
    int m_length = 0;
    int m_DisplayStartSec = 0;
    int m_trace_count = 1;
    std::unique_ptr<Incident> p_incident;
    IncidentCacheReader& m_cacheDB;
    wxString m_dateText; // as the record stores it
    wxDateTime m_start;  // the incident's start, when its events or name give it
    wxString m_batSerNo;
    bool mb_hasTrace = false;
    bool mb_saveEnabled = true;

    wxBitmapButton* saveButton = nullptr;
    wxBitmapButton* backbtn = nullptr;
    wxBitmapButton* printbtn = nullptr;
    wxBitmapButton* printPreviewbtn = nullptr;
    wxStaticText* saveText = nullptr;
    wxStaticText* backBtnText = nullptr;
    wxStaticText* dateInfo = nullptr;
    wxStaticText* patIDLabel = nullptr;
    wxStaticText* sNameLabel = nullptr;
    wxStaticText* fNameLabel = nullptr;
    wxStaticText* dobLabel = nullptr;
    wxStaticText* printBtnText = nullptr;
    wxStaticText* printPreviewBtnText = nullptr;
    wxBitmapButton* exportbtn = nullptr;
    wxStaticText* exportBtnText = nullptr;
    wxTextCtrl* patIDValue = nullptr;
    wxTextCtrl* sNameValue = nullptr;
    wxTextCtrl* fNameValue = nullptr;
    wxTextCtrl* dobValue = nullptr;
    wxListView* mp_eventList = nullptr;
    TraceAudioPlayer* mp_player = nullptr;
    RescueSummaryPane* mp_summary = nullptr;
    wxCheckBox* mp_marksCheck = nullptr;
    SignalFindings m_findings;
    bool mb_analysed = false;
    bool mb_analysisAsked = false;

    // One buffer per shown strip, allocated once.
    std::vector<int> m_buf1Data, m_buf2Data, m_buf3Data;
    EcgCacheReader m_cache;

    wxScrollBar* scrollBar = nullptr;
    std::array<ScaleWindow*, 3> m_scales{};
    std::array<TraceWindow*, 3> m_traces{};
    std::array<MarkerWindow*, 3> m_markers{};

    wxDECLARE_EVENT_TABLE();
};
