#include "GuiServicesProgress.h"

#include <wx/progdlg.h>
#include <wx/stopwatch.h>

bool ProgressPacer::wantsRedraw(int value, const wxString& message, long nowMs)
{
    const int percent = percentOf(value);
    const bool newMessage = !message.empty() && message != m_shownMessage;
    const long since = nowMs - ml_shownAtMs;
    // The first update and the maximum are always shown; a new message too,
    // since it says what is being done now.
    bool redraw = !mb_shownOnce || newMessage || (value >= m_range && mi_shownValue < m_range);
    if (!redraw && percent != mi_shownPercent && since >= MIN_INTERVAL_MS)
        redraw = true;
    if (!redraw && value != mi_shownValue && since >= MAX_INTERVAL_MS)
        redraw = true;
    if (redraw) {
        mb_shownOnce = true;
        mi_shownPercent = percent;
        mi_shownValue = value;
        if (!message.empty())
            m_shownMessage = message;
        ml_shownAtMs = nowMs;
    }
    return redraw;
}

int ProgressPacer::percentOf(int value) const
{
    if (m_range <= 0 || value <= 0)
        return 0;
    if (value >= m_range)
        return 100;
    return static_cast<int>(static_cast<long long>(value) * 100 / m_range);
}

namespace {

// The scale of the steps in a series' dialog, whose range is one more.
constexpr int kSeriesScale = 1000;

int dialogStyle(unsigned flags)
{
    int style = 0;
    if (flags & BasicUI::ProgressAppModal)
        style |= wxPD_APP_MODAL;
    if (flags & BasicUI::ProgressAutoHide)
        style |= wxPD_AUTO_HIDE;
    if (flags & BasicUI::ProgressCanAbort)
        style |= wxPD_CAN_ABORT;
    if (flags & BasicUI::ProgressRemainingTime)
        style |= wxPD_REMAINING_TIME;
    return style;
}

class DialogProgress final : public BasicUI::Progress {
public:
    // A dialog of its own.
    DialogProgress(const wxString& title, const wxString& message, int maximum, unsigned flags)
        : m_range(maximum), m_pacer(maximum),
          m_dialog(std::make_shared<wxProgressDialog>(title, message, maximum, nullptr, dialogStyle(flags)))
    {
        // The dialog shows the message and an empty bar as it opens.
        m_pacer.wantsRedraw(0, message, m_clock.Time());
    }

    // A step in a series' dialog.
    DialogProgress(std::shared_ptr<wxProgressDialog> shared, const wxString& title, const wxString& message,
                   int maximum)
        : m_range(maximum), m_pacer(maximum), m_dialog(std::move(shared)), mb_step(true)
    {
        m_dialog->SetTitle(title);
        m_pacer.wantsRedraw(0, message, m_clock.Time());
        m_dialog->Update(0, message);
    }

    bool Update(int value, const wxString& message) override
    {
        m_value = value;
        // The dialog refuses values beyond its range; the bar then simply stays full.
        const int shown = value < 0 ? 0 : (value > m_range ? m_range : value);
        if (!m_pacer.wantsRedraw(shown, message, m_clock.Time()))
            return !m_dialog->WasCancelled();
        if (!mb_step)
            return m_dialog->Update(shown, message);
        const int scaled = m_range > 0 ? static_cast<int>(static_cast<long long>(shown) * kSeriesScale / m_range)
                                       : kSeriesScale;
        return m_dialog->Update(scaled, message);
    }
    int GetValue() const override { return m_value; }
    int GetRange() const override { return m_range; }

private:
    int m_value = 0;
    int m_range;
    ProgressPacer m_pacer;
    wxStopWatch m_clock;
    std::shared_ptr<wxProgressDialog> m_dialog;
    bool mb_step = false;
};

} // namespace

namespace GuiServicesProgress {

std::unique_ptr<BasicUI::Progress> makeDialog(const wxString& title, const wxString& message, int maximum,
                                              unsigned flags)
{
    return std::make_unique<DialogProgress>(title, message, maximum, flags);
}

Series::Series() = default;

Series::~Series() = default;

std::unique_ptr<BasicUI::Progress> Series::makeStep(const wxString& title, const wxString& message, int maximum,
                                                    unsigned flags)
{
    // The remaining time is estimated from the dialog's start: a step that
    // shows it has a dialog of its own.
    const bool ownTimes = (flags & BasicUI::ProgressRemainingTime) != 0;
    if (!m_dialog || m_flags != flags || m_dialog->WasCancelled() || ownTimes) {
        m_dialog.reset(); // the one before closes first
        m_dialog = std::make_shared<wxProgressDialog>(title, message, kSeriesScale + 1, nullptr, dialogStyle(flags));
        m_flags = flags;
    }
    return std::make_unique<DialogProgress>(m_dialog, title, message, maximum);
}

} // namespace GuiServicesProgress
