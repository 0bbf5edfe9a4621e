#pragma once
// The GUI's answer to what the wxBase-only libraries ask through BasicUI:
// event processing while they wait, the busy cursor and notice, progress
// dialogs, file choosers and message boxes. One instance serves the whole
// process (installOnce).

#include <memory>

#include "BasicUI.h"

class wxBusyInfo;
namespace GuiServicesProgress {
class Series;
}

class GuiServices final : public BasicUI::Services {
public:
    // Installs the process's GUI services the first time it is called.
    static void installOnce();

    void Yield() override;
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ShowBusyNotice(const wxString& text) override;
    void HideBusyNotice() override;
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString& title, const wxString& message,
                                                    int maximum, unsigned flags) override;
    void BeginProgressSeries() override;
    void EndProgressSeries() override;
    wxString ChooseFile(wxWindow* parent, const BasicUI::FileRequest& request) override;
    void ShowMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     BasicUI::MessageIcon icon) override;
    bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption) override;

private:
    GuiServices();
    ~GuiServices() override;
    std::unique_ptr<wxBusyInfo> m_notice;
    std::unique_ptr<GuiServicesProgress::Series> m_series; // while a series is open
    int mi_seriesDepth = 0;
};
