/*
 * Shows one incident's filtered ECG as three stacked ten-second strips with event markers, beside
 * a list of the incident's events and a vertical scroll bar, under buttons, an optional audio
 * player, the patient's details and the rescue summary. The constructor opens the ECG cache and,
 * only if it has data, builds the controls and shows the first strips; without data no controls
 * exist and ShowModal reports why instead of opening. Every navigation path (scroll bar, list,
 * keys) ends in displayFromSec, which reads three strips' samples and events from the cache and
 * refreshes the windows. One scroll position is ten seconds, and the thumb spans the three visible
 * strips.
 */
#include "TraceDlg.h"

#include "CordaArtProvider.h"
#include "CordaMessageBox.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "MarkerWindow.h"
#include "PrintToFile.h"
#include "ReadOnlyField.h"
#include "RescueSummaryPane.h"
#include "ShownTime.h"
#include "ScaleWindow.h"
#include "TraceAudioPlayer.h"
#include "TraceWindow.h"

#include <algorithm>
#include <cstdint>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/wrapsizer.h>

using namespace TraceStrips;

wxBEGIN_EVENT_TABLE(TraceDlg, wxDialog)
    EVT_BUTTON(ID_Save_Button, TraceDlg::OnSaveClick)
    EVT_BUTTON(ID_Print_Button, TraceDlg::OnPrintClick)
    EVT_BUTTON(ID_Print_Preview_Button, TraceDlg::OnPrintPreviewClick)
    EVT_BUTTON(ID_Back_Button, TraceDlg::OnBackClick)
    EVT_BUTTON(ID_Export_Button, TraceDlg::OnExportClick)
    EVT_LIST_ITEM_SELECTED(ID_List_Ctrl, TraceDlg::OnListClick)
    EVT_LIST_ITEM_ACTIVATED(ID_List_Ctrl, TraceDlg::OnListClick)
    EVT_COMMAND_SCROLL(ID_ScrollBar, TraceDlg::OnScroll)
    EVT_CHECKBOX(ID_Marks_Check, TraceDlg::OnMarksToggle)
wxEND_EVENT_TABLE()

TraceDlg::TraceDlg(std::unique_ptr<Incident> incident, IncidentCacheReader& cacheDB, wxWindow* parent,
                   const wxString& incDate, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog"), g_printData(std::make_unique<wxPrintData>()),
      p_incident(std::move(incident)), m_cacheDB(cacheDB), m_dateText(incDate), m_buf1Data(SAMPLES_PER_TRACE),
      m_buf2Data(SAMPLES_PER_TRACE), m_buf3Data(SAMPLES_PER_TRACE)
{
    // The file's size in bytes decides whether there is anything to open; after a successful open
    // the cache's own length replaces it.
    m_length = getCacheLength();
    if (m_length < 1 || !m_cache.open(p_incident->ecgCacheFileName())) {
        wxLogError("The filtered ECG file %s is missing or empty", p_incident->ecgCacheFileName());
        // Returning here leaves mb_hasTrace false and no controls built, which ShowModal and
        // displayFromSec both check.
        return;
    }
    m_length = m_cache.length();
    mb_hasTrace = true;
    // "Print to File" offers the record's name for the PDF.
    PrintToFile::setDefaultName(*g_printData, p_incident->recName());
    SetBackgroundColour(*wxWHITE);
    CreateGUIControls();
    m_DisplayStartSec = 0;
    displayFromSec(0);
    Centre(wxBOTH);
}

TraceDlg::~TraceDlg()
{
    // A preview frame still open holds printouts of this incident: it goes first.
    DestroyChildren();
}

int TraceDlg::ShowModal()
{
    // Without a trace the dialog is never shown: a zero-length file means there was no recording,
    // any other failure gets the hint about the working folder.
    if (mb_hasTrace)
        return wxDialog::ShowModal();
    // Nothing to show: say why instead of opening an empty window.
    if (getCacheLength() == 0)
        CordaMessageBox(_("This event holds no ECG recording to show."), _("View Event"), wxOK | wxICON_INFORMATION,
                        GetParent());
    else
        CordaMessageBox(_("The ECG recording of this event could not be shown.") + "\n" +
                            _("Please check that the working folder can be written to and has free space."),
                        _("View Event"), wxOK | wxICON_ERROR, GetParent());
    return wxID_CANCEL;
}

int TraceDlg::getCacheLength() const
{
    const long long bytes = EcgCacheReader::fileLength(p_incident->ecgCacheFileName());
    // Sizes past INT32_MAX are capped so the int comparisons in the constructor and ShowModal
    // hold.
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
}

wxSizer* TraceDlg::makeButton(wxWindowID id, const char* picture, const wxString& text, wxBitmapButton** button,
                              wxStaticText** label)
{
    // Fills the caller's button and label pointers and returns the cell that stacks them, picture
    // above text.
    auto* cell = new wxBoxSizer(wxVERTICAL);
    *button = new wxBitmapButton(this, id, CordaArt::GetBundle(picture, wxSize(32, 32)));
    *label = new wxStaticText(this, wxID_ANY, text);
    cell->Add(*button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    cell->Add(*label, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return cell;
}

void TraceDlg::CreateGUIControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // One row of five equal cells, one per button.
    auto* grid = new wxGridSizer(1, 5, 0, 2);
    grid->Add(makeButton(ID_Save_Button, "SaveBlue32_xpm", _("Save"), &saveButton, &saveText));
    grid->Add(makeButton(ID_Print_Button, "Printer32_xpm", _("Print"), &printbtn, &printBtnText));
    grid->Add(makeButton(ID_Print_Preview_Button, "PrintPreview32_xpm", _("Print Preview"), &printPreviewbtn,
                         &printPreviewBtnText));
    grid->Add(makeButton(ID_Export_Button, "Export32", _("Export..."), &exportbtn, &exportBtnText));
    grid->Add(makeButton(ID_Back_Button, "Back32_xpm", _("Back"), &backbtn, &backBtnText));
    buttonRow->Add(grid, 0, wxALIGN_CENTER_VERTICAL);
    const wxString audio = p_incident->auCacheFileName();
    // The player exists only when the incident names an audio file; mp_player stays null
    // otherwise.
    if (!audio.empty()) {
        mp_player = new TraceAudioPlayer(this, audio);
        buttonRow->Add(mp_player, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    }
    top->Add(buttonRow, 0, wxALL, 2);
    top->Add(new wxStaticLine(this), 0, wxEXPAND);

    // The date and the patient's details wrap onto further lines rather than
    // push the last of them out of a dialog that does not grow sideways.
    auto* info = new wxWrapSizer(wxHORIZONTAL);
    // The summary's start, when valid, anchors every shown time; otherwise one is taken from the
    // record name.
    const RescueSummary summary = RescueSummary::of(*p_incident);
    m_start = summary.start().IsValid() ? summary.start() : ShownTime::RecordStart(p_incident->recName());
    dateInfo = new wxStaticText(this, wxID_ANY, shownDate(m_dateText));
    dateInfo->SetBackgroundColour(*wxLIGHT_GREY);
    info->Add(dateInfo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const struct {
        wxStaticText** label;
        wxTextCtrl** value;
        wxString text;
    } fields[] = {{&patIDLabel, &patIDValue, _("ID: ")},
                  {&sNameLabel, &sNameValue, _("Surname: ")},
                  {&fNameLabel, &fNameValue, _("Forename: ")},
                  {&dobLabel, &dobValue, _("D.O.B.: ")}};
    // Each entry writes a label and a read-only field into the dialog's members; showNonBlankInfo
    // later hides the empty ones.
    for (const auto& f : fields) {
        // A label stays on the line of its value.
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        *f.label = new wxStaticText(this, wxID_ANY, f.text);
        *f.value = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(90, -1), wxTE_READONLY);
        ReadOnlyField::hideCursor(*f.value);
        pair->Add(*f.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        pair->Add(*f.value, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        info->Add(pair, 0, wxALIGN_CENTER_VERTICAL);
    }
    // The marks' check box ends the row, where it wraps rather than widen the dialog.
    mp_marksCheck = new wxCheckBox(this, ID_Marks_Check, _("Mark compressions and QRS complexes"));
    // Marks start on, and the box's tip repeats the translated source notice.
    mp_marksCheck->SetValue(true);
    mp_marksCheck->SetToolTip(wxGetTranslation(SignalFindings::sourceNotice()));
    info->Add(mp_marksCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    top->Add(info, 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND);
    mp_summary = new RescueSummaryPane(this, summary);
    top->Add(mp_summary, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* main = new wxBoxSizer(wxHORIZONTAL);
    mp_eventList = new wxListView(this, ID_List_Ctrl, wxDefaultPosition, wxSize(200, 350),
                                  wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN,
                                  wxDefaultValidator, "listCtrl");
    mp_eventList->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 230);
    main->Add(mp_eventList, 0, wxEXPAND | wxRIGHT, 10);

    auto* strips = new wxBoxSizer(wxVERTICAL);
    // Three strips, each a marker band over a scale and trace row, with lines between; the row is
    // what stretches when the dialog grows.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            strips->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
        m_scales[i] = new ScaleWindow(this, wxID_ANY, wxDefaultPosition, wxSize(ScaleWindow::MIN_SCALE_WIDTH, 180));
        m_markers[i] = new MarkerWindow(this, m_scales[i], wxID_ANY, wxDefaultPosition, wxSize(580, 35));
        m_traces[i] = new TraceWindow(this, wxID_ANY, wxDefaultPosition, wxSize(580, 190));
        // Only the first trace takes Tab focus; all three share the key handler, so keys scroll
        // the view from whichever strip has focus.
        m_traces[i]->setTabStop(i == 0);
        m_traces[i]->Bind(wxEVT_KEY_DOWN, &TraceDlg::OnStripKey, this);
        m_traces[i]->Bind(wxEVT_PAINT, &TraceDlg::OnFirstStripPaint, this);
        strips->Add(m_markers[i], 0, wxEXPAND);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_scales[i], 0, wxEXPAND);
        row->Add(m_traces[i], 1, wxEXPAND);
        strips->Add(row, 1, wxEXPAND);
    }
    main->Add(strips, 1, wxEXPAND);
    scrollBar = new wxScrollBar(this, ID_ScrollBar, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    main->Add(scrollBar, 0, wxEXPAND | wxLEFT, 2);
    top->Add(main, 1, wxEXPAND | wxALL, 5);

    // Order matters: list and scroll bar are filled before the sizer is set, showNonBlankInfo and
    // fitToDisplay need the sizer in place, and applySaveState needs the save button to exist.
    fillEventList();
    setUpScrollBar();
    SetSizer(top);
    showNonBlankInfo();
    fitToDisplay();
    applySaveState();
    // Escape acts as the Back button.
    SetEscapeId(ID_Back_Button);
}

void TraceDlg::fitToDisplay()
{
    // The strips at their usual size where the screen has room; smaller strips
    // where it has not (a small or high-resolution screen at double scale).
    wxSizer* top = GetSizer();
    // Measured before the minimum sizes are lowered, so natural is the size with the strips at
    // their usual size.
    const wxSize natural = top->ComputeFittingWindowSize(this);
    for (int i = 0; i < 3; ++i) {
        m_traces[i]->SetMinSize(wxSize(200, 100));
        m_markers[i]->SetMinSize(wxSize(240, m_markers[i]->labelsHeight()));
        m_scales[i]->SetMinSize(wxSize(ScaleWindow::MIN_SCALE_WIDTH, 100));
    }
    mp_eventList->SetMinSize(wxSize(mp_eventList->GetMinSize().x, 100));
    // The dialog's smallest size is what the lowered minimums allow.
    SetMinSize(top->ComputeFittingWindowSize(this));
    const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    // wxNOT_FOUND falls back to the first display.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // The natural size, trimmed to the display's client area.
    SetSize(wxSize(std::min(natural.x, area.width), std::min(natural.y, area.height)));
}

void TraceDlg::fillEventList()
{
    const ArrayOfVeyEvents& events = p_incident->getEventList();
    int widest = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const wxString line = eventLine(events[i]);
        mp_eventList->InsertItem(static_cast<long>(i), line);
        widest = std::max(widest, mp_eventList->GetTextExtent(line).x);
    }
    // Wide enough for the longest line (within reason), so descriptions are not cut.
    const int column = std::min(std::max(230, widest + 16), 420);
    // Clamped to 230..420: a widest line of 300 pixels gives 316, one of 500 gives 420.
    mp_eventList->SetColumnWidth(0, column);
    // The list is 20 pixels wider than its column, and at least 200.
    mp_eventList->SetInitialSize(wxSize(std::max(200, column + 20), 350));
}

void TraceDlg::setUpScrollBar()
{
    m_trace_count = traceCount(m_length);
    // A thumb and page of 3 match the three strips shown; the range is the trace count plus one.
    scrollBar->SetScrollbar(0, 3, m_trace_count + 1, 3);
}

void TraceDlg::setSaveEnabled(bool enabled)
{
    // Kept in a flag so a call before the controls exist still takes effect when CreateGUIControls
    // runs applySaveState.
    mb_saveEnabled = enabled;
    applySaveState();
}

bool TraceDlg::isSaveEnabled() const
{
    // False until the button has been created.
    return saveButton && saveButton->IsEnabled();
}

void TraceDlg::applySaveState()
{
    const bool enabled = mb_saveEnabled;
    // Both controls are null before CreateGUIControls, hence the checks.
    if (saveButton)
        saveButton->Enable(enabled);
    if (saveText)
        saveText->Enable(enabled);
}

wxString TraceDlg::shownDate(const wxString& stored) const
{
    // The stored text was written in the zone and locale of the machine that
    // saved it; the instant is shown as every other time is.
    return m_start.IsValid() ? ShownTime::DateTimeZone(m_start) : stored;
}

void TraceDlg::showNonBlankInfo()
{
    // Null before CreateGUIControls, or when the constructor returned early.
    if (!dateInfo)
        return;
    // Both arrays pair up by index with the fields built in CreateGUIControls.
    wxStaticText* labels[] = {patIDLabel, sNameLabel, fNameLabel, dobLabel};
    wxTextCtrl* values[] = {patIDValue, sNameValue, fNameValue, dobValue};
    for (int i = 0; i < 4; ++i) {
        // All start hidden; only those the record fills are shown again.
        labels[i]->Hide();
        values[i]->Hide();
    }
    // Only an incident found in the cache database takes its title, date and patient details from
    // there.
    const int index = m_cacheDB.indexOf(p_incident->recName());
    if (index >= 0) {
        // A saved incident is shown and printed as its record, however it was opened.
        const CacheDBLineEntry& line = m_cacheDB.getDBLines()[static_cast<size_t>(index)];
        SetTitle(line.getRecType());
        dateInfo->SetLabel(shownDate(line.getDate()));
        patIDValue->ChangeValue(line.getID());
        sNameValue->ChangeValue(line.getSurname());
        fNameValue->ChangeValue(line.getForename());
        dobValue->ChangeValue(line.getDOB());
        m_batSerNo = line.getBatSerNo();
    }
    // A value gets the width it needs, up to half the dialog; one longer still
    // scrolls in its field and shows whole in the field's tip.
    const int widest = std::max(200, GetClientSize().x / 2);
    // With a dialog 600 wide the cap is 300 and the floor 90; a value needing 400 pixels gets 300
    // and a tip showing it whole.
    for (int i = 0; i < 4; ++i) {
        const wxString& value = values[i]->GetValue();
        if (value.empty())
            continue;
        labels[i]->Show();
        values[i]->Show();
        const int needed = values[i]->GetSizeFromTextSize(values[i]->GetTextExtent(value).x).x;
        values[i]->SetInitialSize(wxSize(std::min(widest, std::max(90, needed)), -1));
        values[i]->SetToolTip(needed > widest ? value : wxString());
    }
    // Laid out first so the wrap sizer settles on its number of lines before the fitting size is
    // measured.
    Layout();
    // A row that wrapped takes its height from the strips; the dialog grows
    // where they would fall below their smallest size.
    const wxSize fitting = GetSizer()->ComputeFittingWindowSize(this);
    // The dialog only grows here; one already large enough keeps its size.
    if (fitting.y > GetSize().y || fitting.x > GetSize().x) {
        SetMinSize(wxSize(std::max(GetMinSize().x, fitting.x), std::max(GetMinSize().y, fitting.y)));
        SetSize(wxSize(std::max(GetSize().x, fitting.x), std::max(GetSize().y, fitting.y)));
    }
}

int TraceDlg::displayFromSec(int second)
{
    if (!mb_hasTrace)
        return 1;
    if (second < 0)
        second = 0;
    // Strips start on whole ten-second boundaries: second 37 gives strips at 30, 40 and 50 s.
    const int s = (second / 10) * 10;
    int* buffers[] = {m_buf1Data.data(), m_buf2Data.data(), m_buf3Data.data()};
    for (int i = 0; i < 3; ++i) {
        const int start = s + 10 * i;
        const int n = readData(start, buffers[i]);
        m_traces[i]->SetData(start, buffers[i], n);
    }
    // The unrounded second is kept.
    m_DisplayStartSec = second;
    // Runs after all three strips hold their new data.
    setStripMarks();
    for (TraceWindow* trace : m_traces)
        trace->Refresh();
    for (int i = 0; i < 3; ++i) {
        ArrayOfVeyEvents events;
        readEvents(s + 10 * i, events);
        m_markers[i]->SetData(events);
    }
    for (MarkerWindow* marker : m_markers)
        marker->Refresh();
    // Always 1, also without a trace.
    return 1;
}

int TraceDlg::readData(int startSec, int* buffer)
{
    return m_cache.readData(startSec, buffer);
}

int TraceDlg::readEvents(int startSec, ArrayOfVeyEvents& out) const
{
    return m_cache.readEvents(startSec, p_incident->getEventList(), out);
}

void TraceDlg::OnListClick(wxListEvent& event)
{
    const ArrayOfVeyEvents& events = p_incident->getEventList();
    const long row = event.GetIndex();
    // A row outside the event list is ignored.
    if (row < 0 || static_cast<size_t>(row) >= events.size())
        return;
    showPosition(scrollPositionFor(events[static_cast<size_t>(row)].getTime()));
}

void TraceDlg::OnScroll(wxScrollEvent&)
{
    // One thumb position is ten seconds.
    displayFromSec(10 * scrollBar->GetThumbPosition());
}

void TraceDlg::showPosition(int position)
{
    // With a range of 13 and a thumb of 3 the last position is 10, so any request is clamped into
    // 0..10.
    const int last = std::max(0, scrollBar->GetRange() - scrollBar->GetThumbSize());
    position = std::clamp(position, 0, last);
    scrollBar->SetThumbPosition(position);
    displayFromSec(10 * position);
}

void TraceDlg::OnStripKey(wxKeyEvent& event)
{
    const int position = scrollBar->GetThumbPosition();
    const int page = scrollBar->GetPageSize();
    // Keys with a modifier pass on to other handlers.
    if (event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_LEFT:
    case WXK_NUMPAD_UP:
    // An arrow moves one position: ten seconds, one strip.
    case WXK_NUMPAD_LEFT: showPosition(position - 1); break;
    case WXK_DOWN:
    case WXK_RIGHT:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_RIGHT: showPosition(position + 1); break;
    case WXK_PAGEUP:
    // Page keys move by the scroll bar's page of three strips.
    case WXK_NUMPAD_PAGEUP: showPosition(position - page); break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: showPosition(position + page); break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: showPosition(0); break;
    case WXK_END:
    // The range lies past the last position; showPosition clamps it there.
    case WXK_NUMPAD_END: showPosition(scrollBar->GetRange()); break;
    // Other keys, Tab among them, pass on.
    default: event.Skip(); break;
    }
}
