// What the GUI shows when a lower layer asks through BasicUI for a file, a
// message or an answer: the real toolkit dialogs, answered with wx/testing.h.

#include "BasicUI.h"
#include "GuiServices.h"
#include "MessageBoxTesting.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace {

// Answers the file dialog opened by BasicUI::ChooseFile. It checks that the title, wildcard and
// save mode came from the request, then cancels on an empty answer or otherwise sets the answer as
// the chosen path.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    ExpectFileDialog(const BasicUI::FileRequest& request, const wxString& answer) : m_request(request), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_request.title);
        EXPECT_EQ(dialog->GetWildcard(), m_request.wildcard);
        EXPECT_EQ((dialog->GetWindowStyle() & wxFD_SAVE) != 0, m_request.save);
        if (m_request.save) {
            // Only save requests are checked for the default name, because the open request in
            // these tests sets none.
            EXPECT_EQ(dialog->GetFilename(), m_request.defaultName);
        }
        if (m_answer.empty())
            return wxID_CANCEL;
        dialog->SetPath(m_answer);
        return wxID_OK;
    }

private:
    BasicUI::FileRequest m_request;
    wxString m_answer;
};

// Answers a generic message dialog with a scripted button after checking its caption, its text,
// and that all the expected style bits are set.
class ExpectMessageBox : public wxExpectModalBase<wxGenericMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(const wxString& caption, const wxString& text, long style, int answer)
        : m_caption(caption), m_text(text), m_style(style), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxGenericMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), m_caption);
        EXPECT_EQ(dialog->GetMessage(), m_text);
        // Masking with the expected style lets the dialog carry extra style bits without failing
        // the check.
        EXPECT_EQ(dialog->GetMessageDialogStyle() & m_style, m_style);
        return m_answer;
    }

private:
    wxString m_caption, m_text;
    long m_style;
    int m_answer;
};

} // namespace

TEST(GuiServices, ChoosesFilesInTheToolkitsDialog)
{
    GuiServices::installOnce();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Corda ZOR");
    BasicUI::FileRequest save;
    save.title = "Specify destination file";
    save.wildcard = "ZOR files (*.zor)|*.zor";
    save.defaultName = "CordaExportFile.zor";
    save.save = true;
    BasicUI::FileRequest open;
    open.title = "Specify record archive file";
    open.wildcard = "ZOR files (*.zor;*.kvl)|*.zor;*.kvl";
    const wxString path = wxFileName::GetTempDir() + "/out.zor";
    struct Case {
        const BasicUI::FileRequest& request;
        wxString answer;
    };
    // Covers three cases: a save that is accepted, a save that is cancelled (where ChooseFile must
    // give an empty string), and an open that is accepted. Each case refers to a request that
    // outlives the loop.
    for (const Case& c : {Case{save, path}, Case{save, wxString()}, Case{open, path}}) {
        // Starting from "unset" makes the check fail if ChooseFile's result is never assigned.
        wxString chosen = "unset";
        wxTEST_DIALOG(chosen = BasicUI::ChooseFile(frame, c.request), ExpectFileDialog(c.request, c.answer));
        EXPECT_EQ(chosen, c.answer);
    }
    frame->Destroy();
}

TEST(GuiServices, ShowsMessagesAndAsksQuestions)
{
    GuiServices::installOnce();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Corda ZOR");
    const struct {
        BasicUI::MessageIcon icon;
        long style;
    } icons[] = {{BasicUI::MessageIcon::Information, wxICON_INFORMATION},
                 {BasicUI::MessageIcon::Warning, wxICON_EXCLAMATION},
                 {BasicUI::MessageIcon::Error, wxICON_ERROR}};
    for (const auto& i : icons) {
        wxTEST_DIALOG(BasicUI::ShowMessage(frame, "Some text", "Caption", i.icon),
                      ExpectMessageBox("Caption", "Some text", wxOK | i.style, wxID_OK));
    }
    for (int answer : {wxID_YES, wxID_NO}) {
        // Starting from the opposite of the expected result makes the check fail unless AskYesNo
        // actually assigns its answer.
        bool yes = answer != wxID_YES;
        wxTEST_DIALOG(yes = BasicUI::AskYesNo(frame, "Replace it?", "Export"),
                      ExpectMessageBox("Export", "Replace it?", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, answer));
        EXPECT_EQ(yes, answer == wxID_YES);
    }
    frame->Destroy();
}
