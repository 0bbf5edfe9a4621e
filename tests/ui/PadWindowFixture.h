#pragma once
// What the GUI tests of the PAD workflows share: the real main window in a
// fresh working directory, an emulated PAD over the real socket link, clicks
// on the window's buttons, expectations for its message boxes and standard
// dialogs, and a way to let the window's timers run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include "MessageBoxTesting.h"
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include "CacheDBLineEntry.h"
#include "IncidentCacheReader.h"
#include "IncidentItem.h"
#include "PadLinkFixture.h"
#include "PasswordProtectionDlg.h"
#include "PrefsDialogTesting.h"
#include "STDCordaDialog.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

// A message box whose caption (and text, when given) is checked before it is
// answered with OK.
// Sends one line to the emulator's control socket and returns its answer,
// as `echo unplug | socat - UNIX-CONNECT:PATH.ctl` would.
inline std::string control(const std::string& ctlPath, const std::string& line)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, ctlPath.c_str(), sizeof addr.sun_path - 1);
    std::string answer;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string text = line + "\n";
        if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size())) {
            char c;
            while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
                answer += c;
        }
    }
    if (fd >= 0)
        ::close(fd);
    return answer;
}

class ExpectBox : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    explicit ExpectBox(const wxString& caption, const wxString& text = wxString())
        : m_caption(caption), m_text(text)
    {
    }

protected:
    int OnInvoked(wxGenericMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), m_caption);
        if (!m_text.empty()) {
            EXPECT_EQ(dlg->GetMessage(), m_text);
        }
        return wxID_OK;
    }

private:
    wxString m_caption, m_text;
};

inline wxString messageOf(wxDialog* dialog)
{
    auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(STDCordaDialog::ID_MESSAGE_TEXT));
    return text ? text->GetLabel() : wxString();
}

inline ExpectDialog<PasswordProtectionDlg> passwordAnswer(int answer)
{
    return ExpectDialog<PasswordProtectionDlg>([answer](PasswordProtectionDlg*) { return answer; });
}

// A risky question shows the warning icon instead of the logo and has No as
// its default button, so that Enter does not agree.
inline bool looksRisky(wxDialog* dialog)
{
    wxWindow* byDefault = dialog->GetDefaultItem();
    return byDefault && byDefault->GetId() == wxID_NO && dialog->FindWindow(STDCordaDialog::WARNING_NAME) &&
           !dialog->FindWindow(STDCordaDialog::LOGO_NAME);
}

inline ExpectDialog<STDCordaDialog> question(const wxString& title, const wxString& text, int answer,
                                             bool risky = false)
{
    return ExpectDialog<STDCordaDialog>([=](STDCordaDialog* dlg) {
        EXPECT_EQ(dlg->GetTitle(), title);
        EXPECT_EQ(messageOf(dlg), text);
        EXPECT_EQ(looksRisky(dlg), risky) << text;
        return answer;
    });
}

inline ExpectDialog<STDCordaDialog> riskyQuestion(const wxString& title, const wxString& text, int answer)
{
    return question(title, text, answer, true);
}

const wxString kEraseConfirm = "Please confirm that you wish to delete the record";

class PadWindowFixture : public ::testing::Test {
protected:
    void start(PadSimOptions options = EmulatedPad::demoOptions())
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        env = std::make_unique<PrefsTestEnvironment>();
        for (const char* folder : {"VeyOptions", "Translation", "CordaImages"})
            copyFolder(StageDir() + "/" + folder, env->dir().file(folder));
        pad = std::make_unique<EmulatedPad>(options);
        frame = new Frame(nullptr, "en");
        frame->Show();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->ProcessPendingEvents();
        }
        frame = nullptr;
        pad.reset();
        env.reset();
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    void download()
    {
        click(Frame::ID_PAD_Button);
        click(Frame::ID_Download_Button);
        ASSERT_EQ(frame->getCurrentPage(), Frame::downloadPAD);
    }
    static void copyFolder(const wxString& from, const wxString& to)
    {
        wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL);
        wxArrayString files;
        wxDir::GetAllFiles(from, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        for (const wxString& f : files) {
            wxString target = to + f.Mid(from.length());
            wxFileName::Mkdir(wxFileName(target).GetPath(), 0777, wxPATH_MKDIR_FULL);
            wxCopyFile(f, target);
        }
    }
    // Saves an incident's record line under the default type, as the save dialog does.
    int addRecord(const IncidentItem& item)
    {
        IncidentCacheReader* cache = frame->getCacheDB();
        wxString type = cache->getNextTypeNumber(IncidentCacheReader::defaultTypeName());
        return cache->addRecord(CacheDBLineEntry(item.getSerNumDateTimeRecordName(), type, "12/03/2024", "Doe",
                                                 "Jane", "01/01/1970", "ID1", ""));
    }
    int rowImage(long row) const
    {
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        frame->getIncidentList()->GetItem(item);
        return item.GetImage();
    }
    wxString statusText(int field) const { return frame->GetStatusBar()->GetStatusText(field); }
    // The run's diagnostic log as written so far.
    static wxString logText()
    {
        wxFFile file("logFile.txt", "r");
        wxString text;
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }
    // Lets the window's timers and events run, as its event loop would, until
    // done() holds or ms pass; true when it held.
    static bool runUntil(const std::function<bool()>& done, int ms = 10000)
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            loop.YieldFor(wxEVT_CATEGORY_ALL);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::unique_ptr<PrefsTestEnvironment> env;
    std::unique_ptr<EmulatedPad> pad;
    Frame* frame = nullptr;
};

using PadWorkflow = PadWindowFixture;

} // namespace
