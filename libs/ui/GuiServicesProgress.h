#pragma once
// The progress dialog behind BasicUI::MakeProgress, and when it is redrawn.
//
// A download or a filter reports progress hundreds of times a second; each
// redraw of a progress dialog lets the toolkit process events and repaints
// the dialog at once, which costs far more than the step it reports. The
// dialog is therefore redrawn only when what it shows changes (the percent
// on the bar, the message, the time labels once a second), and at most
// twenty times a second; the last value is always shown, so a dialog that
// hides itself at its maximum still does.
//
// Within a progress series (BasicUI::ProgressSeries) the steps share one
// dialog: each step retitles it, shows its message and moves the bar over
// its own range, and the dialog stays up, keeping the other windows disabled,
// until the series ends. The shared dialog's own range is one more than the
// steps' scale, so that the end of a step never ends the dialog.

#include <memory>

#include "BasicUI.h"

class wxProgressDialog;

// Decides which updates of a progress display are worth a redraw.
class ProgressPacer {
public:
    // The shortest time between two redraws that only move the bar.
    static constexpr long MIN_INTERVAL_MS = 50;
    // After this long without a redraw the dialog is redrawn whatever
    // changed: its elapsed and remaining times move on.
    static constexpr long MAX_INTERVAL_MS = 1000;

    explicit ProgressPacer(int range) : m_range(range) {}

    // True when the update to value (and message, empty for "unchanged") at
    // nowMs must be shown; it is then taken as shown.
    bool wantsRedraw(int value, const wxString& message, long nowMs);

private:
    int percentOf(int value) const;

    int m_range;
    bool mb_shownOnce = false;
    int mi_shownPercent = -1;
    int mi_shownValue = 0;
    wxString m_shownMessage;
    long ml_shownAtMs = 0;
};

namespace GuiServicesProgress {

// A progress dialog with the flags' styles, redrawn as ProgressPacer says.
std::unique_ptr<BasicUI::Progress> makeDialog(const wxString& title, const wxString& message, int maximum,
                                              unsigned flags);

// The dialog the steps of one series share.
class Series {
public:
    Series();
    ~Series();
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    // A step: in the series' dialog when one with the same flags is up and
    // was not cancelled, else in a new one that later steps share. A step
    // that shows its remaining time always has a new one.
    std::unique_ptr<BasicUI::Progress> makeStep(const wxString& title, const wxString& message, int maximum,
                                                unsigned flags);

private:
    std::shared_ptr<wxProgressDialog> m_dialog;
    unsigned m_flags = 0;
};

} // namespace GuiServicesProgress
