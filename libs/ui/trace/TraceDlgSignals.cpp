// The trace dialog's findings from the recorded signals: computed after the
// strips' first paint (or when asked for first), listed by the summary panel
// and marked on the strips while the check box is ticked.
#include "TraceDlg.h"

#include "RescueSummaryPane.h"
#include "SignalAnalysis.h"
#include "TraceWindow.h"

#include <algorithm>

#include <wx/checkbox.h>

using namespace TraceStrips;

const SignalFindings& TraceDlg::findings()
{
    analyseSignals();
    return m_findings;
}

void TraceDlg::analyseSignals()
{
    if (mb_analysed || !mb_hasTrace)
        return;
    m_findings = SignalAnalysis::of(*p_incident);
    mb_analysed = true;
    mp_summary->setFindings(m_findings);
    setStripMarks();
    for (TraceWindow* trace : m_traces)
        trace->Refresh();
}

void TraceDlg::OnFirstStripPaint(wxPaintEvent& event)
{
    event.Skip();
    if (!mb_analysisAsked) {
        mb_analysisAsked = true;
        CallAfter(&TraceDlg::analyseSignals);
    }
}

void TraceDlg::setStripMarks()
{
    const int s = (m_DisplayStartSec / 10) * 10;
    for (int i = 0; i < 3; ++i) {
        const int start = s + 10 * i;
        const int n = m_traces[i]->renderer().sampleCount();
        m_traces[i]->SetMarks(mb_analysed ? &m_findings : nullptr, firstSample(start), std::min(n, stripLength(start)));
    }
}

bool TraceDlg::marksShown() const
{
    return mp_marksCheck && mp_marksCheck->GetValue();
}

void TraceDlg::OnMarksToggle(wxCommandEvent& event)
{
    for (TraceWindow* trace : m_traces)
        trace->showMarks(event.IsChecked());
}
