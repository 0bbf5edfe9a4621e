/*
 * Seeds the PAD history with six rows for two PADs, opens the history page from the PAD pane and
 * captures it. It then picks the PAD with the most rows, opens that PAD's rows dialog modelessly
 * and captures it too. Every capture is attempted, and the result is false if any capture fails or
 * the list holds no PADs.
 */
#include "HistoryShots.h"

#include <ctime>

#include <wx/listctrl.h>

#include "PadEntriesDlg.h"
#include "PadHistory.h"
#include "PadHistoryList.h"
#include "Shots.h"
#include "wxCordaMainFrm.h"

namespace {

// Other PADs that came through the workshop in the last weeks.
void addWorkshopPads()
{
    PadHistory history;
    const int64_t now = int64_t(std::time(nullptr));
    struct Visit {
        const char* serial;
        const char* model;
        int daysAgo;
        PadOperation operation;
        bool succeeded;
        int battery;
        int clockOffset;
    } visits[] = {
        {"20412277", PadReading::AUTO_SHOCK_MODEL, 21, PadOperation::Link, true, 790, 12},
        {"20412277", PadReading::AUTO_SHOCK_MODEL, 21, PadOperation::SelfTest, true, 788, 12},
        {"20412277", PadReading::AUTO_SHOCK_MODEL, 21, PadOperation::ClockSet, true, 788, 0},
        {"19873304", PadReading::STANDARD_MODEL, 9, PadOperation::Link, true, 702, -3725},
        {"19873304", PadReading::STANDARD_MODEL, 9, PadOperation::Download, true, 701, -3725},
        {"19873304", PadReading::STANDARD_MODEL, 9, PadOperation::SelfTest, false, 655, -3725},
    };
    for (const Visit& v : visits) {
        PadHistoryEntry e;
        // Each row sits daysAgo days back plus one minute per array position: the third row (index
        // 2) lands at now − 21 × 86400 + 120 seconds, so one PAD's rows keep their array order.
        e.timeUtc = now - v.daysAgo * 86400 + int64_t(&v - visits) * 60;
        e.pad.serial = v.serial;
        e.pad.model = v.model;
        e.pad.software = "2.4.1";
        e.pad.memoryBytes = 2097152;
        e.pad.battery = v.battery;
        e.pad.clockOffsetSeconds = v.clockOffset;
        e.operation = v.operation;
        e.succeeded = v.succeeded;
        e.result = v.succeeded ? 100 : 102;
        if (v.operation == PadOperation::SelfTest)
            e.detail = "9";
        if (v.operation == PadOperation::Download) {
            e.incidents = 2;
            e.incidentNames = {"PAD19873304251104101500", "PAD19873304251117083000"};
        }
        history.append(e);
    }
}

} // namespace

namespace Shots {

bool history(wxCordaMainFrm* frame, const wxString& dir)
{
    // Runs on every call, so a second call to history adds the same six rows again.
    addWorkshopPads();
    frame->switchToPane(wxCordaMainFrm::PADMain);
    wxCommandEvent click(wxEVT_BUTTON, wxCordaMainFrm::ID_PAD_History_Button);
    frame->ProcessWindowEvent(click);
    wxListView* list = frame->getHistoryList();
    bool ok = capture(frame, dir, "page10-pad-history");

    auto* pads = dynamic_cast<PadHistoryList*>(list);
    // A list that is not a PadHistoryList, or one with no PADs, returns false before the dialog
    // capture.
    if (!pads || pads->pads().empty())
        return false;
    // The demo PAD: the one with the most rows.
    size_t demo = 0;
    for (size_t i = 0; i < pads->pads().size(); ++i)
        if (pads->pads()[i].entries > pads->pads()[demo].entries)
            demo = i;
    list->Select(long(demo));
    const PadSummary pad = pads->pads()[demo];
    PadHistory history;
    // The last argument returns every string unchanged.
    auto* dialog = new PadEntriesDlg(frame, pad, history.entries(pad.serial), [](const wxString& d) { return d; });
    dialog->Show();
    ok = capture(dialog, dir, "dialog-pad-history") && ok;
    dialog->Destroy();
    return ok;
}

} // namespace Shots
