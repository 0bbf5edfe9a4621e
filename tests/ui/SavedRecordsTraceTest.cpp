// The saved records list when a PAD incident's trace view closes, in the real
// main window with the emulated demo PAD: closed without saving, the list is
// left as it was, selection and focus included; saved, the list gains the
// record's row and draws only that.
#include <wx/textctrl.h>

#include "PadWindowFixture.h"
#include "SaveDlg.h"
#include "SavedRecordsList.h"
#include "TraceDlg.h"

namespace {

// Thirty rows, so that rows 4 and 17 picked below exist and a new row lands at index 30.
const int Records = 30;

// Answers the save dialog with a new patient and clicks Save. The code returned mirrors the
// dialog's own result, so a save the dialog refused counts as a cancel.
ExpectDialog<SaveDlg> PatientDetails()
{
    return ExpectDialog<SaveDlg>([](SaveDlg* dialog) {
        dialog->getSurnameTxt()->SetValue("Doe");
        dialog->getFornameTxt()->SetValue("Jane");
        dialog->getIdTxt()->SetValue("P-NEW");
        Click(dialog, SaveDlg::ID_Save_Btn);
        return dialog->GetReturnCode() == wxID_OK ? int(wxID_OK) : int(wxID_CANCEL);
    });
}

class SavedRecordsTrace : public PadWindowFixture {
protected:
    void SetUp() override
    {
        start();
        IncidentCacheReader& cache = *frame->getCacheDB();
        for (int i = 0; i < Records; ++i)
            ASSERT_EQ(cache.addRecord(CacheDBLineEntry(wxString::Format("PAD27182818%02d0324100000", 1 + i % 28),
                                                       cache.getNextTypeNumber("Subject"), "", "Roe", "Rita", "",
                                                       wxString::Format("P-%d", i), "")),
                      IncidentCacheReader::ADD_OK);
        // The cache is flushed before the list is filled, so the list starts with all thirty
        // records.
        ASSERT_EQ(cache.flushToFiles(), 1);
        frame->fillOpenSavedList();
        list = dynamic_cast<SavedRecordsList*>(frame->getOpenSavedList());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), Records);
        // Rows 4 and 17 are selected and 17 is focused; expectSelectionKept checks exactly these
        // after the trace view closes.
        list->Select(4);
        list->Select(17);
        list->Focus(17);
        // The download fills the incident list from the emulated PAD. Row 0 is selected so the
        // view button has an incident to open.
        download();
        ASSERT_GT(frame->getIncidentList()->GetItemCount(), 0);
        frame->getIncidentList()->Select(0);
    }
    std::vector<long> selected() const
    {
        std::vector<long> rows;
        // GetNextSelected walks forward until -1, so rows come back in ascending order.
        for (long row = list->GetFirstSelected(); row != -1; row = list->GetNextSelected(row))
            rows.push_back(row);
        return rows;
    }
    void expectSelectionKept() const
    {
        EXPECT_EQ(selected(), (std::vector<long>{4, 17}));
        EXPECT_EQ(list->GetFocusedItem(), 17);
        // Row 17 must still show record P-17, so the selection did not land on another record.
        EXPECT_EQ(list->GetItemText(17, 1), "P-17");
    }

    SavedRecordsList* list = nullptr;
};

} // namespace

TEST_F(SavedRecordsTrace, ClosingTheTraceViewKeepsTheListAndItsSelection)
{
    wxTEST_DIALOG(click(Frame::ID_View_Download_Button),
                  ExpectDialog<TraceDlg>([](TraceDlg*) { return int(wxID_CANCEL); }));
    EXPECT_EQ(list->GetItemCount(), Records);
    EXPECT_EQ(list->firstUpdatedRow(), -1) << "no row drawn again";
    expectSelectionKept();
}

TEST_F(SavedRecordsTrace, SavingInTheTraceViewAddsOnlyItsRow)
{
    wxTEST_DIALOG(click(Frame::ID_View_Download_Button), ExpectDialog<TraceDlg>([](TraceDlg* dlg) {
                      wxTEST_DIALOG(Click(dlg, TraceDlg::ID_Save_Button), PatientDetails(),
                                    ExpectBox("Save Status", "Event successfully saved"));
                      // The trace view is cancelled after its inner save, so any list change comes
                      // from that save alone.
                      return int(wxID_CANCEL);
                  }));
    ASSERT_EQ(list->GetItemCount(), Records + 1);
    // First and last updated rows are both 30: only the appended row was drawn.
    EXPECT_EQ(list->firstUpdatedRow(), Records);
    EXPECT_EQ(list->lastUpdatedRow(), Records);
    // Thirty Subject records precede it, so its type name carries 31.
    EXPECT_EQ(list->GetItemText(Records, 0), "Subject0031");
    EXPECT_EQ(list->GetItemText(Records, 3), "Jane Doe");
    expectSelectionKept();
}
