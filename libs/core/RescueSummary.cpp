#include "RescueSummary.h"

#include "Incident.h"
#include "UtcTime.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <climits>

namespace {

enum class Advice { None, Shock, NoShock };

Advice adviceOf(const wxString& m)
{
    if (m == "EV_SHOCK_ADVISED" || m == "EV_ANALYSIS_SHOCKABLE")
        return Advice::Shock;
    if (m == "EV_NO_SHOCK_ADVISED" || m == "EV_ANALYSIS_NOT_SHOCKABLE" || m == "EV_ANALYSIS_ABORTED")
        return Advice::NoShock;
    return Advice::None;
}

bool opensCpr(const VeyEvent& e)
{
    const wxString& m = e.getMnemonic();
    if (m == "EV_CPR_START")
        return true;
    return m == "EV_SPK_PLAY" &&
           (e.getSubMnemonic() == "PROMPT_START_CPR" || e.getSubMnemonic() == "PROMPT_CONTINUE_CPR");
}

bool closesCpr(const VeyEvent& e)
{
    const wxString& m = e.getMnemonic();
    return m == "EV_CPR_END" || (m == "EV_SPK_PLAY" && e.getSubMnemonic() == "PROMPT_STOP_CPR");
}

} // namespace

RescueSummary::RescueSummary(const ArrayOfVeyEvents& events, int signalSamples)
{
    readStart(events);
    // Events the catalogue does not know (unwritten slots among them) take no part.
    std::vector<const VeyEvent*> known;
    for (const VeyEvent& e : events)
        if (!e.getMnemonic().empty())
            known.push_back(&e);
    std::stable_sort(known.begin(), known.end(),
                     [](const VeyEvent* a, const VeyEvent* b) { return a->getTime() < b->getTime(); });
    m_duration = std::max(0, signalSamples);
    if (!known.empty())
        m_duration = std::max(m_duration, known.back()->getTime());
    walk(known);
}

RescueSummary RescueSummary::of(const Incident& incident)
{
    const ArrayOfSectorEvents* raw = incident.rawEvents();
    const size_t samples = incident.ecgSamples();
    const int signal = samples > size_t(INT_MAX) ? INT_MAX : static_cast<int>(samples);
    return RescueSummary(raw ? decode(incident.codes(), *raw) : ArrayOfVeyEvents(), signal);
}

ArrayOfVeyEvents RescueSummary::decode(const VeyEventConfig& codes, const ArrayOfSectorEvents& raw)
{
    ArrayOfVeyEvents events;
    events.reserve(raw.size());
    for (const SectorEvent& r : raw)
        events.emplace_back(codes, r);
    return events;
}

void RescueSummary::readStart(const ArrayOfVeyEvents& events)
{
    const char* const fields[] = {"EV_START_UP_YEAR",   "EV_START_UP_MONTH",  "EV_START_UP_DAY",
                                  "EV_START_UP_HOUR",   "EV_START_UP_MINUTE", "EV_START_UP_SECOND"};
    int value[6];
    for (int f = 0; f < 6; ++f) {
        auto it = std::find_if(events.begin(), events.end(),
                               [&](const VeyEvent& e) { return e.getMnemonic() == fields[f]; });
        if (it == events.end())
            return;
        value[f] = it->getValueA();
    }
    if (value[0] < 0 || value[0] > 7999)
        return;
    m_start = UtcTime::FromFields(2000 + value[0], value[1], value[2], value[3], value[4], value[5]);
}

void RescueSummary::walk(const std::vector<const VeyEvent*>& events)
{
    bool paediatric = false;
    for (const VeyEvent* e : events)
        if (e->getMnemonic() == "EV_PAEDIATRIC_MODE" && e->getValue() == 1)
            paediatric = true;

    bool analysisOpen = false; // an analysis without its advice yet
    int selectedJoules = 0;
    bool shockHasDelivered = false;
    bool inCpr = false;
    int pauseFrom = 0;
    auto considerPause = [&](int to) {
        if (to - pauseFrom > m_longestPause.length())
            m_longestPause = Period{pauseFrom, to, false};
    };
    auto endCpr = [&](int at) {
        if (!inCpr)
            return;
        m_cpr.back().to = at;
        inCpr = false;
        pauseFrom = at;
    };

    for (const VeyEvent* e : events) {
        const wxString& m = e->getMnemonic();
        const int t = std::max(0, e->getTime());
        if (m == "EV_PADS_ON") {
            if (m_padsOn < 0)
                m_padsOn = t;
        } else if (m == "EV_ANALYSIS_START") {
            ++m_analyses;
            analysisOpen = true;
            endCpr(t);
        } else if (adviceOf(m) != Advice::None) {
            if (analysisOpen && adviceOf(m) == Advice::Shock)
                ++m_advised;
            analysisOpen = false;
        } else if (m == "EV_SET_ENERGY_LEVEL") {
            selectedJoules = std::max(0, e->getValueA());
        } else if (m == "EV_SYS_SHOCK") {
            if (inCpr)
                endCpr(t);
            else
                considerPause(t);
            pauseFrom = t;
            m_shocks.push_back(Shock{t, paediatric ? PAEDIATRIC_JOULES : selectedJoules});
            shockHasDelivered = false;
        } else if (m == "EV_SHOCK_ENERGY_DELIVERED") {
            if (!m_shocks.empty() && !shockHasDelivered && e->getValueA() > 0) {
                m_shocks.back().joules = e->getValueA();
                shockHasDelivered = true;
            }
        } else if (opensCpr(*e)) {
            if (!inCpr) {
                considerPause(t);
                m_cpr.push_back(Period{t, t, false});
                inCpr = true;
            }
        } else if (closesCpr(*e)) {
            endCpr(t);
        }
    }
    if (inCpr) {
        m_cpr.back().to = m_duration;
        m_cpr.back().openAtEnd = true;
    } else {
        considerPause(m_duration);
    }
}

int RescueSummary::cprSamples() const
{
    int total = 0;
    for (const Period& p : m_cpr)
        total += p.length();
    return total;
}

double RescueSummary::cprShare() const
{
    return m_duration > 0 ? static_cast<double>(cprSamples()) / m_duration : 0.0;
}
