// The progress dialog behind BasicUI::MakeProgress: redrawn only when what it
// shows changes, yet it still reaches its maximum, shows every new message and
// still hears Cancel.

#include "BasicUI.h"
#include "GuiServices.h"
#include "GuiServicesProgress.h"

#include <gtest/gtest.h>
#include <wx/progdlg.h>

namespace {

wxGenericProgressDialog* shownProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            if (dialog->IsShown())
                return dialog;
    return nullptr;
}

} // namespace

TEST(ProgressPacer, RedrawsOnlyWhatChangesTheView)
{
    // One progress of 1,000 steps, updated in this order.
    const struct {
        int value;
        const char* message;
        long atMs;
        bool redraw;
    } steps[] = {
        {0, "", 0, true},           // the first update
        {5, "", 10, false},         // still 0 %
        {10, "", 40, false},        // 1 %, but too soon after the last redraw
        {11, "", 60, true},         // 1 %, and late enough
        {12, "Next", 61, true},     // a new message, at once
        {13, "Next", 62, false},    // the same message again
        {500, "", 80, false},       // 50 %, too soon
        {501, "", 120, true},       // 50 %, late enough
        {502, "", 900, false},      // still 50 %, however late
        {503, "", 1121, true},      // a second without a redraw: the times move on
        {503, "", 2500, false},     // nothing changed at all
        {1000, "", 2501, true},     // the maximum, at once
        {1000, "", 2502, false},    // and only once
    };
    ProgressPacer pacer(1000);
    for (const auto& s : steps)
        EXPECT_EQ(pacer.wantsRedraw(s.value, s.message, s.atMs), s.redraw) << s.value << " at " << s.atMs;
}

TEST(ProgressPacer, EmptyRangeShowsItsEnd)
{
    ProgressPacer pacer(1);
    EXPECT_TRUE(pacer.wantsRedraw(0, wxString(), 0));
    EXPECT_TRUE(pacer.wantsRedraw(1, wxString(), 1));
}

TEST(GuiServicesProgress, ShowsChangesReachesTheEndAndHearsCancel)
{
    GuiServices::installOnce();
    auto progress = BasicUI::MakeProgress("Retrieving data from PAD", "Progress...", 1000,
                                          BasicUI::ProgressAppModal | BasicUI::ProgressCanAbort);
    wxGenericProgressDialog* dialog = shownProgressDialog();
    ASSERT_NE(dialog, nullptr);

    // Steps within one percent leave the dialog as it was.
    for (int v = 1; v < 10; ++v)
        EXPECT_TRUE(progress->Update(v));
    EXPECT_EQ(progress->GetValue(), 9);
    EXPECT_EQ(dialog->GetValue(), 0);

    // A new message shows at once, with the bar where it is.
    EXPECT_TRUE(progress->Update(9, "Reading the event sectors"));
    EXPECT_EQ(dialog->GetMessage(), "Reading the event sectors");
    EXPECT_EQ(dialog->GetValue(), 9);

    // Cancel is heard on the next update, shown or not.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(dialog);
    dialog->ProcessWindowEvent(cancel);
    EXPECT_FALSE(progress->Update(9));
    EXPECT_FALSE(progress->Update(10));
    progress.reset();

    // The maximum is always shown (and hides the dialog).
    progress = BasicUI::MakeProgress("Formatting ECG data for display", "Progress...", 1000,
                                     BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
    dialog = shownProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(progress->Update(999));
    EXPECT_TRUE(progress->Update(1000));
    EXPECT_EQ(dialog->GetValue(), 1000);
    EXPECT_FALSE(dialog->IsShown());
}

// The steps of a series share one dialog: it stays up from one step to the
// next, takes each step's title and message, and goes with the series.
TEST(GuiServicesProgress, StepsOfASeriesShareOneDialog)
{
    GuiServices::installOnce();
    const unsigned flags = BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide;
    wxGenericProgressDialog* first = nullptr;
    {
        BasicUI::ProgressSeries series;
        {
            auto retrieve = BasicUI::MakeProgress("Retrieving data from PAD", "Progress...", 100, flags);
            first = shownProgressDialog();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->GetTitle(), "Retrieving data from PAD");
            EXPECT_TRUE(retrieve->Update(100));
            // Its step is done, the dialog stays for the next.
            EXPECT_TRUE(first->IsShown());
        }
        EXPECT_EQ(shownProgressDialog(), first);
        auto filter = BasicUI::MakeProgress("Formatting ECG data for display", "Filtering", 1000, flags);
        EXPECT_EQ(shownProgressDialog(), first);
        EXPECT_EQ(first->GetTitle(), "Formatting ECG data for display");
        EXPECT_EQ(first->GetMessage(), "Filtering");
        EXPECT_TRUE(filter->Update(1000));
        EXPECT_EQ(filter->GetValue(), 1000);
        EXPECT_TRUE(first->IsShown());

        // A step that may be cancelled needs a dialog with a Cancel button.
        filter.reset();
        auto cancellable = BasicUI::MakeProgress("Export", "Exporting records", 10, flags | BasicUI::ProgressCanAbort);
        wxGenericProgressDialog* second = shownProgressDialog();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetTitle(), "Export");
        EXPECT_TRUE(cancellable->Update(5));
    }
    EXPECT_EQ(shownProgressDialog(), nullptr);
}
