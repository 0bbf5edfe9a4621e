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

class DialogProgress final : public BasicUI::Progress {
public:
    DialogProgress(const wxString& title, const wxString& message, int maximum, unsigned flags)
        : m_range(maximum), m_pacer(maximum)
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
        m_dialog = std::make_unique<wxProgressDialog>(title, message, maximum, nullptr, style);
        // The dialog shows the message and an empty bar as it opens.
        m_pacer.wantsRedraw(0, message, m_clock.Time());
    }

    bool Update(int value, const wxString& message) override
    {
        m_value = value;
        // The dialog refuses values beyond its range; the bar then simply stays full.
        const int shown = value < 0 ? 0 : (value > m_range ? m_range : value);
        if (!m_pacer.wantsRedraw(shown, message, m_clock.Time()))
            return !m_dialog->WasCancelled();
        return m_dialog->Update(shown, message);
    }
    int GetValue() const override { return m_value; }
    int GetRange() const override { return m_range; }

private:
    std::unique_ptr<wxProgressDialog> m_dialog;
    int m_value = 0;
    int m_range;
    ProgressPacer m_pacer;
    wxStopWatch m_clock;
};

} // namespace

namespace GuiServicesProgress {

std::unique_ptr<BasicUI::Progress> makeDialog(const wxString& title, const wxString& message, int maximum,
                                              unsigned flags)
{
    return std::make_unique<DialogProgress>(title, message, maximum, flags);
}

} // namespace GuiServicesProgress
