// The main window's controls and pages, page changes and picture mirroring.
#include "wxCordaMainFrm.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/settings.h>

#include "AtomicFile.h"
#include "CordaArtProvider.h"
#include "CordaMessageBox.h"
#include "FSTCanvas.h"
#include "IncidentCacheReader.h"
#include "ShownTime.h"
#include "ListColumns.h"
#include "MyStaticBitmap.h"
#include "SavedRecordsList.h"
#include "UserFiles.h"

namespace {

const wxSize kButtonPicture(32, 32);
const wxSize kListIcon(16, 16);

wxSize naturalSize(const char* name, const wxSize& fallback)
{
    wxSize size = CordaArt::DefaultSize(name);
    return size.IsFullySpecified() && size.x > 0 ? size : fallback;
}

// What the list columns will show, formatted as the rows are, in the user's
// locale: a date in every month (month names differ in length), times of
// day in the morning and afternoon (some locales add AM or PM), and the
// widest digits.
std::vector<wxString> sampleDates(wxString (*format)(const wxDateTime&))
{
    std::vector<wxString> dates;
    for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month)
        dates.push_back(format(wxDateTime(28, wxDateTime::Month(month), 2024, 22, 58, 58)));
    return dates;
}

std::vector<wxString> sampleTimes()
{
    std::vector<wxString> times;
    for (int hour : {0, 10, 12, 22})
        times.push_back(ShownTime::TimeOfDay(wxDateTime(28, wxDateTime::Sep, 2024, hour, 58, 58)));
    return times;
}

// The windows a page's sizer holds, at any depth.
void collectWindows(const wxSizer& sizer, std::vector<wxWindow*>& out)
{
    for (const wxSizerItem* item : sizer.GetChildren()) {
        if (item->IsWindow())
            out.push_back(item->GetWindow());
        else if (item->IsSizer())
            collectWindows(*item->GetSizer(), out);
    }
}

// The page's first button, in the order Tab visits them, that can take the focus.
wxWindow* firstButtonOf(const wxSizer& page, const wxWindow& panel)
{
    std::vector<wxWindow*> onPage;
    collectWindows(page, onPage);
    for (wxWindow* child : panel.GetChildren())
        if (dynamic_cast<wxAnyButton*>(child) && child->IsShown() && child->IsEnabled() &&
            std::find(onPage.begin(), onPage.end(), child) != onPage.end())
            return child;
    return nullptr;
}

} // namespace

wxBitmap wxCordaMainFrm::flipImage(const wxBitmap& bitmap) const
{
    if (!bitmap.IsOk())
        return bitmap;
    if (MyStaticBitmap::systemIsRightToLeft())
        return wxBitmap(bitmap.ConvertToImage().Mirror(true));
    return bitmap;
}

wxBitmapButton* wxCordaMainFrm::makePictureButton(wxWindowID id, const char* picture, bool mirrored)
{
    // Pages share pictures: each is rendered, mirrored and greyed once.
    ButtonPictures& pictures = m_buttonPictures[std::make_pair(wxString(picture), mirrored)];
    if (!pictures.normal.IsOk()) {
        pictures.normal = CordaArt::GetBitmap(picture, kButtonPicture);
        if (mirrored)
            pictures.normal = flipImage(pictures.normal);
        if (pictures.normal.IsOk())
            pictures.disabled = pictures.normal.ConvertToDisabled();
    }
    auto* button = new wxBitmapButton(mp_mainPanel, id, pictures.normal, wxDefaultPosition, wxDefaultSize,
                                      wxBU_AUTODRAW, wxDefaultValidator, "button");
    if (pictures.disabled.IsOk())
        button->SetBitmapDisabled(pictures.disabled);
    return button;
}

wxSize wxCordaMainFrm::textSize(const wxString& text, int wrapWidth)
{
    // A hidden label stands in for the labels of a page being measured:
    // same parent, same font, so the same size. A wrapped text gets a label
    // of its own: once wrapped, a label is many times slower to measure.
    if (wrapWidth > 0) {
        auto* wrapped = new wxStaticText(mp_mainPanel, wxID_ANY, text);
        wrapped->Hide();
        wrapped->Wrap(wrapWidth);
        const wxSize size = wrapped->GetEffectiveMinSize();
        wrapped->Destroy();
        return size;
    }
    if (!mp_ruler) {
        mp_ruler = new wxStaticText(mp_mainPanel, wxID_ANY, wxString());
        mp_ruler->Hide();
    }
    mp_ruler->SetLabel(text);
    return mp_ruler->GetEffectiveMinSize();
}

wxBitmapButton* wxCordaMainFrm::addButtonRow(wxBoxSizer* page, wxWindowID id, const char* picture,
                                             bool mirrored, const wxString& text)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (mb_measuring) {
        row->Add(m_pictureButtonSize.x, m_pictureButtonSize.y, 0, wxALL, 5);
        const wxSize label = textSize(text);
        row->Add(label.x, label.y, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        page->Add(row, 0, wxALIGN_LEFT | wxALL, 5);
        return nullptr;
    }
    wxBitmapButton* button = makePictureButton(id, picture, mirrored);
    row->Add(button, 0, wxALL, 5);
    row->Add(new wxStaticText(mp_mainPanel, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    page->Add(row, 0, wxALIGN_LEFT | wxALL, 5);
    return button;
}

wxBitmapButton* wxCordaMainFrm::addCaptionedButton(wxBoxSizer* into, wxWindowID id, const char* picture,
                                                   const wxString& text)
{
    auto* cell = new wxBoxSizer(wxVERTICAL);
    wxBitmapButton* button = nullptr;
    if (mb_measuring) {
        cell->Add(m_pictureButtonSize.x, m_pictureButtonSize.y, 0, wxALIGN_CENTER_HORIZONTAL);
        const wxSize label = textSize(text);
        cell->Add(label.x, label.y, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 2);
    } else {
        button = makePictureButton(id, picture, false);
        cell->Add(button, 0, wxALIGN_CENTER_HORIZONTAL);
        cell->Add(new wxStaticText(mp_mainPanel, wxID_ANY, text), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 2);
    }
    // Side by side, captions keep a clear gap between them.
    if (into->GetOrientation() == wxVERTICAL)
        into->Add(cell, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
    else
        into->Add(cell, 0, wxALIGN_TOP | wxALL, CAPTION_GAP / 2);
    return button;
}

MyStaticBitmap* wxCordaMainFrm::pageGraphic(MyStaticBitmap* graphic, const char* name)
{
    if (graphic)
        return graphic;
    graphic = new MyStaticBitmap(mp_mainPanel, CordaArt::GetBitmap(name, naturalSize(name, wxSize(150, 200))));
    graphic->Hide();
    return graphic;
}

void wxCordaMainFrm::createCordaGUIControls()
{
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
    SetStatusText(_("Welcome to Corda ZOR"), 0);
    // The frame's icons serve the window manager's lists, not the window's
    // first picture: rendering their seven sizes waits until it is up, and
    // so do the pages not shown at start (finishStartWhenIdle).
    Bind(wxEVT_IDLE, &wxCordaMainFrm::finishStartWhenIdle, this);
    Centre();

    mp_mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    mp_mainPanel->SetBackgroundColour(*wxWHITE);
    mp_mainSizer = new wxBoxSizer(wxHORIZONTAL);
    mp_mainPanel->SetSizer(mp_mainSizer);

    // Left column: the logo and the graphic of the page's device.
    mp_logoSizer = new wxBoxSizer(wxVERTICAL);
    mp_logoBitmap = new MyStaticBitmap(mp_mainPanel, CordaArt::GetBitmap("logo", naturalSize("logo", wxSize(150, 60))));
    mp_logoBitmap->Disable();
    mp_logoSizer->Add(mp_logoBitmap, 0, wxALIGN_CENTER | wxALL, 5);
    // The PAD and PDU graphics are drawn when a page first shows them.
    mp_graphicBitmap = pageGraphic(mp_graphicBitmap, "cordaZORBM");
    mp_logoSizer->Add(mp_graphicBitmap, 0, wxALIGN_CENTER | wxALL, 5);
    mp_graphicBitmap->Show();

    // Main page (0).
    mp_mainPageSizer = new wxBoxSizer(wxVERTICAL);
    auto* prefsRow = new wxBoxSizer(wxHORIZONTAL);
    prefsRow->AddStretchSpacer();
    wxBitmapButton* prefs = makePictureButton(ID_Prefs_Button, "prefs", false);
    prefs->SetToolTip(_("Settings"));
    prefsRow->Add(prefs, 0, wxALL, 5);
    mp_mainPageSizer->Add(prefsRow, 0, wxEXPAND);
    // Every picture button has the size of this one: pages not built yet
    // are measured with it.
    m_pictureButtonSize = prefs->GetEffectiveMinSize();
    addButtonRow(mp_mainPageSizer, ID_PAD_Button, "pad32", true, _("veyrant PAD"));
    addButtonRow(mp_mainPageSizer, ID_PDU_Button, "PDU32", false, _("veyrant PDU"));
    addButtonRow(mp_mainPageSizer, ID_Open_ManagedEvents_Button, "Nsr", true, _("Manage Saved Events"));
    addButtonRow(mp_mainPageSizer, ID_Exit_Button, "ExitDoor32", false, _("Exit Corda ZOR"));

    // The diagnostic tests' names, also shown on the PAD history's entries.
    setupTestDescriptors();
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnExportFilesClick, this, ID_Export_Files_Button);
    bindDiagnosticHandlers();
    bindHistoryHandlers();

    mp_mainSizer->Add(mp_logoSizer, 0, wxALL, 5);
}

void wxCordaMainFrm::buildDevicePage(wxBoxSizer* page)
{
    // The incidents of a PAD or a memory card (pages 2 and 9).
    page->Add(new wxStaticText(mp_mainPanel, wxID_ANY, _("Select an event and click View to look at it")), 0,
              wxALL, 5);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    mp_incidentList = new wxListView(mp_mainPanel, ID_Incident_List, wxDefaultPosition, wxSize(258, 180),
                                     wxLC_REPORT | wxBORDER_SUNKEN);
    // No header or text is cut short in any language: each column is as wide
    // as its header and what it shows need, and the list as wide as its columns.
    ListColumns::append(*mp_incidentList, _("   #"), 40, {"888"}, kListIcon.x);
    // The incident list's date and time of day (ShownTime).
    ListColumns::append(*mp_incidentList, _("Date"), 77, sampleDates(&ShownTime::Date));
    ListColumns::append(*mp_incidentList, _("Time"), 70, sampleTimes());
    ListColumns::append(*mp_incidentList, _("Duration"), 70, {"00:00:00", "88:58:58"});
    mp_incidentList->SetMinSize(
        wxSize(std::max(258, ListColumns::widthForAllColumns(*mp_incidentList)), 180));
    mp_imageListSmall = std::make_unique<wxImageList>(kListIcon.x, kListIcon.y, true);
    for (const char* icon : {"blank", "tick", "cross", "clock", "clockFail"})
        mp_imageListSmall->Add(CordaArt::GetBitmap(icon, kListIcon));
    mp_incidentList->SetImageList(mp_imageListSmall.get(), wxIMAGE_LIST_SMALL);
    listRow->Add(mp_incidentList, 1, wxEXPAND | wxALL, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    mp_archiveBtn = addCaptionedButton(column, ID_Archive_Log_Button, "SaveBlue32", _("Save All"));
    mp_archiveBtn->SetBitmapDisabled(CordaArt::GetBitmap("SaveGrey32", kButtonPicture));
    mp_archiveBtn->Disable();
    addCaptionedButton(column, ID_View_Download_Button, "ViewDoc32", _("View"));
    mp_eraseBtn = addCaptionedButton(column, ID_Erase_Button, "erase", _("Erase"));
    mp_eraseBtn->SetBitmapDisabled(CordaArt::GetBitmap("eraseGrey32", kButtonPicture));
    addCaptionedButton(column, ID_Back_PADManageEvents_Button, "Back32", _("Back"));
    listRow->Add(column, 0, wxALIGN_TOP | wxALL, 5);
    page->Add(listRow, 1, wxEXPAND);
}

void wxCordaMainFrm::buildSavedPage(wxBoxSizer* page)
{
    // The saved records (page 5).
    page->Add(new wxStaticText(mp_mainPanel, wxID_ANY, _("Please select an event to open")), 0, wxALL, 5);
    mp_openSavedList = new SavedRecordsList(mp_mainPanel, ID_Open_Incident_List, wxDefaultPosition, wxSize(386, 100));
    ListColumns::append(*mp_openSavedList, _("Record Name"), 85, {IncidentCacheReader::defaultTypeName() + "8888"});
    // Patient details are the user's own text: the columns leave room for
    // details of a usual length; longer ones widen their column and the list
    // scrolls sideways.
    ListColumns::append(*mp_openSavedList, _("Patient ID"), 70, {"P-2024-00312"});
    // A saved record's event date: date, time and zone.
    ListColumns::append(*mp_openSavedList, _("Date"), 125, sampleDates(&ShownTime::DateTimeZone));
    ListColumns::append(*mp_openSavedList, _("Patient Name"), 86, {"Anna-Maria Mustermann"});
    mp_openSavedList->SetMinSize(
        wxSize(std::max(386, ListColumns::widthForAllColumns(*mp_openSavedList)), 100));
    page->Add(mp_openSavedList, 1, wxEXPAND | wxALL, 5);
    fillOpenSavedList();
    auto* savedRow = new wxBoxSizer(wxHORIZONTAL);
    addCaptionedButton(savedRow, ID_View_Event_Button, "ViewDoc32", _("View"));
    addCaptionedButton(savedRow, ID_Export_Button, "Export32", _("Export"));
    addCaptionedButton(savedRow, ID_Export_Files_Button, "Export32", _("Export Files"));
    addCaptionedButton(savedRow, ID_Import_Button, "Import32", _("Import"));
    addCaptionedButton(savedRow, ID_Delete_Button, "BlueDelete32", _("Delete"));
    addCaptionedButton(savedRow, ID_Back_Event_Button, "Back32", _("Back"));
    page->Add(savedRow, 0, wxALIGN_LEFT);
}

void wxCordaMainFrm::buildDiagnosticsPage(wxBoxSizer* page)
{
    // The PAD's interactive tests (page 7).
    page->Add(new wxStaticText(mp_mainPanel, wxID_ANY, _("Select a test...")), 0, wxALL, 5);
    auto* testRow = new wxBoxSizer(wxHORIZONTAL);
    mp_diagnosticCombo = new wxComboBox(mp_mainPanel, ID_Tests_Combo, wxEmptyString, wxDefaultPosition,
                                        wxSize(220, -1), 0, nullptr, wxCB_READONLY);
    // Wide enough for the longest test name of the language.
    int widestTest = 0;
    for (const TestDescriptor& test : mp_testDescriptorArray)
        widestTest = std::max(widestTest, mp_diagnosticCombo->GetTextExtent(test.getDescription()).x);
    mp_diagnosticCombo->SetMinSize(
        wxSize(std::max(220, mp_diagnosticCombo->GetSizeFromTextSize(widestTest).x), -1));
    testRow->Add(mp_diagnosticCombo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mp_startTestButton = new wxButton(mp_mainPanel, ID_Start_Tests_Button, _("Start"));
    testRow->Add(mp_startTestButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    page->Add(testRow, 0);
    // The running test's instruction and the verdict, where the user looks.
    mp_testPrompt = new wxStaticText(mp_mainPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    mp_testPrompt->SetFont(mp_testPrompt->GetFont().Larger().Bold());
    mp_testPrompt->SetMinSize(wxSize(-1, 2 * mp_testPrompt->GetCharHeight() + 4));
    page->Add(mp_testPrompt, 0, wxEXPAND | wxALL, 5);
    mp_testsCanv = new FSTCanvas(mp_mainPanel);
    mp_testsCanv->Disable();
    page->Add(mp_testsCanv, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    addButtonRow(page, ID_Back_Diagnostic_Button, "Back32", false, _("Back"));
}

void wxCordaMainFrm::buildPadPage(wxBoxSizer* page)
{
    addButtonRow(page, ID_Download_Button, "download", true, _("PAD Data"));
    addButtonRow(page, ID_Settings_PAD_Button, "settings", true, _("Change PAD Settings"));
    addButtonRow(page, ID_PAD_History_Button, "history32", false, _("PAD History"));
    addButtonRow(page, ID_Back_PAD_Button, "Back32", false, _("Back"));
}

void wxCordaMainFrm::buildPduPage(wxBoxSizer* page)
{
    addButtonRow(page, ID_Download_PDU_Button, "download", false, _("PDU Data"));
    addButtonRow(page, ID_Settings_PDU_Button, "settings", true, _("PDU Settings"));
    addButtonRow(page, ID_Back_PDU_Button, "Back32", false, _("Back"));
}

void wxCordaMainFrm::buildPadSettingsPage(wxBoxSizer* page)
{
    addButtonRow(page, ID_PADTime_Button, "time", false, _("Check/Set PAD Time"));
    addButtonRow(page, ID_Diagnostic_Button, "tests", false, _("Run Diagnostic Tests"));
    addButtonRow(page, ID_PADConfig_Button, "config", false, _("Edit PAD Configuration"));
    addButtonRow(page, ID_Back_PADConfig_Button, "Back32", false, _("Back"));
}

const std::array<int, 7>& wxCordaMainFrm::laterPages()
{
    // In the order they are built once the window is idle: the pages a
    // user reaches first, first.
    static const std::array<int, 7> pages = {downloadPAD, openManagedEvents, diagPAD, PADMain,
                                             settingsPAD, PDUMain, historyPAD};
    return pages;
}

int wxCordaMainFrm::measuredAs(int page)
{
    // The memory card's incidents share the PAD's page.
    return page == downloadPDU ? int(downloadPAD) : page;
}

const wxCordaMainFrm::LaterPage* wxCordaMainFrm::laterPage(int page)
{
    // The pages built when first shown: their sizer, what builds them and
    // how they sit beside the left column.
    static const LaterPage pages[] = {
        {PADMain, &wxCordaMainFrm::mp_padPageSizer, &wxCordaMainFrm::buildPadPage, 0, wxALL},
        {PDUMain, &wxCordaMainFrm::mp_pduPageSizer, &wxCordaMainFrm::buildPduPage, 0, wxALL},
        {settingsPAD, &wxCordaMainFrm::mp_padSettingsPageSizer, &wxCordaMainFrm::buildPadSettingsPage, 0, wxALL},
        {historyPAD, &wxCordaMainFrm::mp_historyPageSizer, &wxCordaMainFrm::buildHistoryPage, 1, wxEXPAND | wxALL},
        {downloadPAD, &wxCordaMainFrm::mp_deviceEventListPageSizer, &wxCordaMainFrm::buildDevicePage, 1,
         wxEXPAND | wxALL},
        {downloadPDU, &wxCordaMainFrm::mp_deviceEventListPageSizer, &wxCordaMainFrm::buildDevicePage, 1,
         wxEXPAND | wxALL},
        {openManagedEvents, &wxCordaMainFrm::mp_managedEventsPageSizer, &wxCordaMainFrm::buildSavedPage, 1,
         wxEXPAND | wxALL},
        {diagPAD, &wxCordaMainFrm::mp_diagnosticsPageSizer, &wxCordaMainFrm::buildDiagnosticsPage, 0, wxALL},
    };
    for (const LaterPage& later : pages)
        if (later.page == page)
            return &later;
    return nullptr;
}

void wxCordaMainFrm::ensurePage(int page)
{
    const LaterPage* later = laterPage(page);
    if (!later || this->*later->sizer)
        return;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    (this->*later->build)(sizer);
    this->*later->sizer = sizer;
    wxSizerItem* item = mp_mainSizer->Add(sizer, later->proportion, later->flags, 5);
    wxSize size;
    if (mb_pageSizesRecalled) {
        // Measured as the window was at start, without hiding the page
        // shown now: the left column as it was then, and this page beside
        // it (shown, as it is until hidden below).
        item->CalcMin();
        const wxSize pageSize = item->GetMinSizeWithBorder();
        size = wxSize(m_startLogoSize.x + pageSize.x, std::max(m_startLogoSize.y, pageSize.y));
    }
    mp_mainSizer->Hide(sizer, false);
    if (mb_pageSizesRecalled)
        checkLaterPageSize(page, size);
}

bool wxCordaMainFrm::isPageBuilt(int page) const
{
    return pageSizer(page) != nullptr;
}

wxWindow* wxCordaMainFrm::FindWindow(long id)
{
    if (wxWindow* found = wxFrame::FindWindow(id))
        return found;
    for (int page : laterPages())
        ensurePage(page);
    return wxFrame::FindWindow(id);
}

wxSizer* wxCordaMainFrm::pageSizer(int page) const
{
    switch (page) {
    case mainPage: return mp_mainPageSizer;
    case PADMain: return mp_padPageSizer;
    case PDUMain: return mp_pduPageSizer;
    case settingsPAD: return mp_padSettingsPageSizer;
    case diagPAD: return mp_diagnosticsPageSizer;
    case downloadPAD:
    case downloadPDU: return mp_deviceEventListPageSizer;
    case openManagedEvents: return mp_managedEventsPageSizer;
    case historyPAD: return mp_historyPageSizer;
    default: return nullptr;
    }
}

void wxCordaMainFrm::measureLaterPage(int page)
{
    // The page as spaces of the sizes its controls will have: the window
    // gets its size at start without building the page.
    const LaterPage* later = laterPage(page);
    auto* shadow = new wxBoxSizer(wxVERTICAL);
    mb_measuring = true;
    (this->*later->build)(shadow);
    mb_measuring = false;
    mp_mainSizer->Add(shadow, later->proportion, later->flags, 5);
    measurePage(shadow, page);
    mp_mainSizer->Remove(shadow);
}

void wxCordaMainFrm::measureBuiltPage(int page)
{
    ensurePage(page);
    measurePage(pageSizer(page), page);
}

void wxCordaMainFrm::measurePage(wxSizer* page, int number)
{
    // Each page is measured alone beside the left column, so the window ends
    // up as large as the largest page and no larger.
    const wxSize size = sizeAlone(page);
    m_startPageSizes[number] = size;
    mi_maxH = std::max(mi_maxH, size.y);
    mi_maxW = std::max(mi_maxW, size.x);
}

wxSize wxCordaMainFrm::sizeAlone(wxSizer* page)
{
    std::vector<std::pair<wxSizer*, bool>> shown;
    for (wxSizerItem* item : mp_mainSizer->GetChildren())
        if (item->IsSizer() && item->GetSizer() != mp_logoSizer)
            shown.emplace_back(item->GetSizer(), item->IsShown());
    for (const auto& other : shown)
        mp_mainSizer->Show(other.first, other.first == page, false);
    const wxSize size = mp_mainSizer->CalcMin();
    for (const auto& other : shown)
        mp_mainSizer->Show(other.first, other.second, false);
    return size;
}

const char* wxCordaMainFrm::pageSizesFile()
{
    return "pageSizes.txt";
}

wxString wxCordaMainFrm::pageLook() const
{
    // What the pages' sizes follow: this build of the program, the
    // language, the fonts and theme, the screen's scale and the time zone
    // (the saved records' dates name their zone).
    wxString look;
    wxStructStat exe;
    if (wxStat("/proc/self/exe", &exe) == 0)
        look << "program " << wxLongLong(exe.st_size).ToString() << ' ' << wxLongLong(exe.st_mtime).ToString()
             << '\n';
    look << "language " << m_localeStr << ' ' << _("Manage Saved Events") << '\n';
    look << "font " << mp_mainPanel->GetFont().GetNativeFontInfoDesc() << '\n';
    look << "theme " << wxSystemSettings::GetAppearance().GetName() << '\n';
    look << "scale " << wxString::FromCDouble(GetDPIScaleFactor()) << ' '
         << wxString::FromCDouble(GetContentScaleFactor()) << '\n';
    const char* tz = std::getenv("TZ");
    char zone[256] = {0};
    const ssize_t got = readlink("/etc/localtime", zone, sizeof zone - 1);
    look << "zone " << (tz ? tz : "") << ' ' << (got > 0 ? zone : "") << '\n';
    return look;
}

bool wxCordaMainFrm::recallPageSizes()
{
    // The file holds the look it was measured with, then a line "page
    // width height" for each page. Anything else, or another look: the
    // pages are measured again.
    std::string text;
    if (!UserFiles::ReadRegular(pageSizesFile(), 65536, text))
        return false;
    const wxString look = pageLook();
    const std::string lookText(look.utf8_str());
    if (text.compare(0, lookText.size(), lookText) != 0)
        return false;
    std::map<int, wxSize> sizes;
    std::istringstream lines(text.substr(lookText.size()));
    int page = 0, width = 0, height = 0;
    while (lines >> page >> width >> height) {
        if (!laterPage(page) || width <= 0 || height <= 0 || width > 20000 || height > 20000)
            return false;
        sizes[page] = wxSize(width, height);
    }
    if (!lines.eof())
        return false;
    for (int later : laterPages())
        if (!sizes.count(later))
            return false;
    for (const auto& known : sizes) {
        m_startPageSizes[known.first] = known.second;
        mi_maxW = std::max(mi_maxW, known.second.x);
        mi_maxH = std::max(mi_maxH, known.second.y);
    }
    return true;
}

void wxCordaMainFrm::rememberPageSizes() const
{
    // Only a help for the next start: a folder that cannot be written to
    // leaves it out.
    wxString text = pageLook();
    for (const auto& size : m_startPageSizes)
        if (size.first != mainPage)
            text << size.first << ' ' << size.second.x << ' ' << size.second.y << '\n';
    const wxScopedCharBuffer bytes = text.utf8_str();
    wxLogNull quiet;
    AtomicFile::WriteWhole(pageSizesFile(), bytes.data(), bytes.length());
}

void wxCordaMainFrm::checkLaterPageSize(int page, const wxSize& size)
{
    const int number = measuredAs(page);
    if (m_startPageSizes[number] == size)
        return;
    m_startPageSizes[number] = size;
    rememberPageSizes();
    if (size.x > mi_maxW || size.y > mi_maxH) {
        mi_maxW = std::max(mi_maxW, size.x);
        mi_maxH = std::max(mi_maxH, size.y);
        fixWindowSize();
    }
}

void wxCordaMainFrm::initSizers()
{
    mp_mainSizer->Show(mp_logoSizer);
    mp_mainSizer->Add(mp_mainPageSizer, 1, wxEXPAND | wxALL, 5);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(mp_mainPanel, 1, wxEXPAND);
    SetSizer(frameSizer);
    measurePage(mp_mainPageSizer, mainPage);
    wxSizerItem* logo = mp_mainSizer->GetItem(mp_logoSizer);
    logo->CalcMin();
    m_startLogoSize = logo->GetMinSizeWithBorder();
    // With the sizes of the last start, the other pages are built only
    // when first shown.
    mb_pageSizesRecalled = recallPageSizes();
}

void wxCordaMainFrm::createPADSizer()
{
    if (!mb_pageSizesRecalled)
        measureLaterPage(PADMain);
}

void wxCordaMainFrm::createPDUSizer()
{
    if (mb_pageSizesRecalled)
        return;
    measureLaterPage(PDUMain);
    measureBuiltPage(downloadPAD);
}

void wxCordaMainFrm::createSettingsSizer()
{
    if (!mb_pageSizesRecalled)
        measureLaterPage(settingsPAD);
}

void wxCordaMainFrm::createDiagnosticSizer()
{
    if (!mb_pageSizesRecalled) {
        measureBuiltPage(diagPAD);
        measureBuiltPage(openManagedEvents);
    measureLaterPage(historyPAD);
        rememberPageSizes();
    }
    if (mp_ruler) {
        mp_ruler->Destroy();
        mp_ruler = nullptr;
    }

    mp_mainSizer->Show(mp_mainPageSizer, true, false);
    SetWindowStyleFlag(wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    fixWindowSize();
}

void wxCordaMainFrm::fixWindowSize()
{
    mp_mainSizer->SetMinSize(wxSize(mi_maxW, mi_maxH));
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    mp_mainSizer->Layout();
    Fit();
    GetSizer()->SetSizeHints(this);
    // One size for every page: the frame can neither grow nor shrink.
    wxSize size = GetSize();
    SetSizeHints(size, size);
}

void wxCordaMainFrm::finishStartWhenIdle(wxIdleEvent& event)
{
    // One step each time the window has nothing else to do: the icons,
    // then the pages not built yet, so that the first click on any of
    // them finds it ready.
    event.Skip();
    if (GetIcons().IsEmpty()) {
        SetIcons(CordaArt::GetIconBundle("sample"));
        event.RequestMore();
        return;
    }
    for (int page : laterPages()) {
        if (!isPageBuilt(page)) {
            ensurePage(page);
            event.RequestMore();
            return;
        }
    }
    Unbind(wxEVT_IDLE, &wxCordaMainFrm::finishStartWhenIdle, this);
}

wxListView* wxCordaMainFrm::getIncidentList()
{
    ensurePage(downloadPAD);
    return mp_incidentList;
}

wxBitmapButton* wxCordaMainFrm::archiveButton()
{
    ensurePage(downloadPAD);
    return mp_archiveBtn;
}

wxBitmapButton* wxCordaMainFrm::eraseButton()
{
    ensurePage(downloadPAD);
    return mp_eraseBtn;
}

wxComboBox* wxCordaMainFrm::getDiagnosticCombo()
{
    ensurePage(diagPAD);
    return mp_diagnosticCombo;
}

wxButton* wxCordaMainFrm::startTestButton()
{
    ensurePage(diagPAD);
    return mp_startTestButton;
}

FSTCanvas* wxCordaMainFrm::getTestsCanvas()
{
    ensurePage(diagPAD);
    return mp_testsCanv;
}

wxStaticText* wxCordaMainFrm::getTestPrompt()
{
    ensurePage(diagPAD);
    return mp_testPrompt;
}

wxSize wxCordaMainFrm::startSizeOf(int page) const
{
    const auto found = m_startPageSizes.find(measuredAs(page));
    return found == m_startPageSizes.end() ? wxDefaultSize : found->second;
}

wxSize wxCordaMainFrm::builtSizeOf(int page)
{
    ensurePage(page);
    return sizeAlone(pageSizer(page));
}

void wxCordaMainFrm::switchToPane(int page)
{
    // What the status bar said belonged to the page being left.
    if (page != mi_currentPage)
        resetStatusTexts();
    mi_currentPage = page;
    ensurePage(page);
    wxSizer* pages[] = {mp_mainPageSizer, mp_padPageSizer, mp_pduPageSizer, mp_padSettingsPageSizer,
                        mp_diagnosticsPageSizer, mp_deviceEventListPageSizer, mp_managedEventsPageSizer,
                        mp_historyPageSizer};
    for (wxSizer* sizer : pages)
        if (sizer)
            mp_mainSizer->Hide(sizer, false);

    wxSizer* shown = nullptr;
    MyStaticBitmap* graphic = nullptr;
    switch (page) {
    case mainPage: shown = mp_mainPageSizer; graphic = mp_graphicBitmap; break;
    case PADMain: shown = mp_padPageSizer; graphic = padGraphic(); break;
    case downloadPAD: shown = mp_deviceEventListPageSizer; graphic = padGraphic(); break;
    case openManagedEvents: shown = mp_managedEventsPageSizer; graphic = mp_graphicBitmap; break;
    case settingsPAD: shown = mp_padSettingsPageSizer; graphic = padGraphic(); break;
    case diagPAD: shown = mp_diagnosticsPageSizer; graphic = padGraphic(); break;
    case PDUMain: shown = mp_pduPageSizer; graphic = pduGraphic(); break;
    case downloadPDU: shown = mp_deviceEventListPageSizer; graphic = pduGraphic(); break;
    case historyPAD: shown = mp_historyPageSizer; graphic = padGraphic(); break;
    default: break;
    }
    if (shown)
        mp_mainSizer->Show(shown, true, false);

    for (MyStaticBitmap* bmp : {mp_graphicBitmap, mp_padGraphicBitmap, mp_pduGraphicBitmap}) {
        if (!bmp)
            continue;
        mp_logoSizer->Detach(bmp);
        bmp->Hide();
    }
    if (graphic) {
        mp_logoSizer->Add(graphic, 0, wxALIGN_CENTER | wxALL, 5);
        graphic->Show();
    }
    mp_mainSizer->Layout();
    mp_mainPanel->Layout();
    mp_mainPanel->Refresh();
    // The keyboard goes on where the page starts, never on a hidden button of the page left.
    if (shown)
        if (wxWindow* first = firstButtonOf(*shown, *mp_mainPanel))
            first->SetFocus();
}

void wxCordaMainFrm::switchToPane(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_Download_Button: switchToPane(downloadPAD); break;
    case ID_PAD_Button:
    case ID_Back_PADConfig_Button: switchToPane(PADMain); break;
    case ID_Back_History_Button: switchToPane(PADMain); break;
    case ID_Back_PAD_Button:
    case ID_Back_PDU_Button:
    case ID_Back_Event_Button: switchToPane(mainPage); break;
    case ID_Back_Diagnostic_Button:
    case ID_Settings_PAD_Button: switchToPane(settingsPAD); break;
    case ID_Open_ManagedEvents_Button: switchToPane(openManagedEvents); break;
    case ID_Diagnostic_Button: switchToPane(diagPAD); break;
    case ID_PDU_Button: switchToPane(PDUMain); break;
    case ID_Download_PDU_Button: switchToPane(downloadPDU); break;
    case ID_Back_PADManageEvents_Button:
        if (mi_currentPage == downloadPAD)
            switchToPane(PADMain);
        else if (mi_currentPage == downloadPDU)
            switchToPane(PDUMain);
        break;
    default: break;
    }
}

void wxCordaMainFrm::OnBackClick(wxCommandEvent& event)
{
    if (mb_padTestActive)
        return;
    switchToPane(event);
}

void wxCordaMainFrm::resetStatusTexts()
{
    SetStatusText(_("Welcome to Corda ZOR"), 0);
    SetStatusText(wxString(), 1);
}

void wxCordaMainFrm::showGenericCommsError()
{
    CordaMessageBox(_("Check all connections and select option again"), _("Communications Error"),
                    wxOK | wxICON_ERROR, this);
}
