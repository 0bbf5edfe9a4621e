#include "GuiServices.h"

#include "CordaMessageBox.h"
#include "GuiServicesProgress.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

GuiServices::GuiServices() = default;

GuiServices::~GuiServices() = default;

void GuiServices::installOnce()
{
    // Never destroyed: lower layers may ask for services until the process ends.
    static GuiServices* services = new GuiServices;
    if (&BasicUI::Get() != services)
        BasicUI::Install(services);
}

void GuiServices::Yield()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    else if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

void GuiServices::BeginBusyCursor()
{
    ::wxBeginBusyCursor();
}

void GuiServices::EndBusyCursor()
{
    if (::wxIsBusy())
        ::wxEndBusyCursor();
}

void GuiServices::ShowBusyNotice(const wxString& text)
{
    m_notice = std::make_unique<wxBusyInfo>(text);
}

void GuiServices::HideBusyNotice()
{
    m_notice.reset();
}

std::unique_ptr<BasicUI::Progress> GuiServices::MakeProgress(const wxString& title,
                                                             const wxString& message, int maximum,
                                                             unsigned flags)
{
    if (m_series)
        return m_series->makeStep(title, message, maximum, flags);
    return GuiServicesProgress::makeDialog(title, message, maximum, flags);
}

void GuiServices::BeginProgressSeries()
{
    // Series inside series are one series.
    if (mi_seriesDepth++ == 0)
        m_series = std::make_unique<GuiServicesProgress::Series>();
}

void GuiServices::EndProgressSeries()
{
    if (mi_seriesDepth > 0 && --mi_seriesDepth == 0)
        m_series.reset();
}

wxString GuiServices::ChooseFile(wxWindow* parent, const BasicUI::FileRequest& request)
{
    if (request.folder) {
        wxDirDialog dialog(parent, request.title, wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST,
                           wxDefaultPosition, wxDefaultSize, request.windowName);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    }
    // Replacing an existing file is asked by the caller, which knows what it writes.
    const long style = request.save ? wxFD_SAVE : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(parent, request.title, wxEmptyString, request.defaultName, request.wildcard, style,
                        wxDefaultPosition, wxDefaultSize, request.windowName);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    // The whole path: a path typed into the name field may name another folder
    // than the one the chooser shows. A chooser answered without being shown
    // (the toolkit's test hooks) has only its folder and name.
    const wxString path = dialog.GetPath();
    return path.empty() ? wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath() : path;
}

void GuiServices::ShowMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                              BasicUI::MessageIcon icon)
{
    long style = wxOK;
    switch (icon) {
    case BasicUI::MessageIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    case BasicUI::MessageIcon::Warning:
        style |= wxICON_EXCLAMATION;
        break;
    case BasicUI::MessageIcon::Error:
        style |= wxICON_ERROR;
        break;
    }
    CordaMessageBox(text, caption, style, parent);
}

bool GuiServices::AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption)
{
    return CordaMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) == wxYES;
}
