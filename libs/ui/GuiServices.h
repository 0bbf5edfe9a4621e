#pragma once
// The GUI's answer to what the wxBase-only libraries ask through BasicUI:
// event processing while they wait, the busy cursor and notice, and progress
// dialogs. Installed by the main window for its lifetime.

#include <memory>

#include "BasicUI.h"

class wxBusyInfo;

class GuiServices final : public BasicUI::Services {
public:
    GuiServices();
    ~GuiServices() override;

    void Yield() override;
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ShowBusyNotice(const wxString& text) override;
    void HideBusyNotice() override;
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString& title, const wxString& message,
                                                    int maximum, unsigned flags) override;

private:
    std::unique_ptr<wxBusyInfo> m_notice;
    BasicUI::Services* m_previous;
};
