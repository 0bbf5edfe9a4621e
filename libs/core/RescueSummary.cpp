/*
 * Builds the summary in one pass over the events. The constructor reads the start-up date fields
 * and drops events the catalogue did not name. It stable-sorts the rest by time, fixes the
 * duration, and then walk classifies each event once. walk keeps small running states for the open
 * analysis, the last selected energy, the open CPR period and the start of the current pause. of()
 * is the entry point from an incident: it decodes the raw records with the incident's catalogue
 * first.
 */
#include "RescueSummary.h"

#include "Incident.h"
#include "UtcTime.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// What the summary makes of an event, found once per event by its mnemonic.
enum class Kind {
    Other,
    PadsOn,
    AnalysisStart,
    AdviceShock,
    AdviceNoShock,
    EnergyLevel,
    Shock,
    EnergyDelivered,
    Paediatric,
    CprStart,
    CprEnd,
    Prompt
};

// Linear search of a static table; several mnemonics share a kind, so EV_SHOCK_ADVISED and
// EV_ANALYSIS_SHOCKABLE both count as shock advice.
Kind kindOf(const VeyEvent& e)
{
    // Compared as wxStrings, without converting a literal for every event.
    static const std::pair<wxString, Kind> kinds[] = {
        {"EV_SPK_PLAY", Kind::Prompt},
        {"EV_CPR_START", Kind::CprStart},
        {"EV_CPR_END", Kind::CprEnd},
        {"EV_PADS_ON", Kind::PadsOn},
        {"EV_ANALYSIS_START", Kind::AnalysisStart},
        {"EV_SHOCK_ADVISED", Kind::AdviceShock},
        {"EV_ANALYSIS_SHOCKABLE", Kind::AdviceShock},
        {"EV_NO_SHOCK_ADVISED", Kind::AdviceNoShock},
        {"EV_ANALYSIS_NOT_SHOCKABLE", Kind::AdviceNoShock},
        {"EV_ANALYSIS_ABORTED", Kind::AdviceNoShock},
        {"EV_SET_ENERGY_LEVEL", Kind::EnergyLevel},
        {"EV_SYS_SHOCK", Kind::Shock},
        {"EV_SHOCK_ENERGY_DELIVERED", Kind::EnergyDelivered},
        {"EV_PAEDIATRIC_MODE", Kind::Paediatric},
    };
    for (const auto& k : kinds)
        if (e.getMnemonic() == k.first)
            return k.second;
    return Kind::Other;
}

bool opensCpr(const VeyEvent& e, Kind kind)
{
    static const wxString start("PROMPT_START_CPR"), again("PROMPT_CONTINUE_CPR");
    return kind == Kind::CprStart ||
           (kind == Kind::Prompt && (e.getSubMnemonic() == start || e.getSubMnemonic() == again));
}

bool closesCpr(const VeyEvent& e, Kind kind)
{
    static const wxString stop("PROMPT_STOP_CPR");
    return kind == Kind::CprEnd || (kind == Kind::Prompt && e.getSubMnemonic() == stop);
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
    // A stable sort keeps events with equal time stamps in their recorded order, so a shock and
    // its delivered energy logged at the same sample stay in sequence.
    std::stable_sort(known.begin(), known.end(),
                     [](const VeyEvent* a, const VeyEvent* b) { return a->getTime() < b->getTime(); });
    // A negative sample count counts as 0. The duration is the later of the signal end and the
    // last event, so 1000 samples with a last event at 1200 give 1200.
    m_signal = std::max(0, signalSamples);
    m_duration = m_signal;
    if (!known.empty())
        m_duration = std::max(m_duration, known.back()->getTime());
    walk(known);
}

RescueSummary RescueSummary::of(const Incident& incident)
{
    const ArrayOfSectorEvents* raw = incident.rawEvents();
    const size_t samples = incident.ecgSamples();
    // Clamped so that a count above INT_MAX does not wrap to a negative int.
    const int signal = samples > size_t(INT_MAX) ? INT_MAX : static_cast<int>(samples);
    // With no raw events the summary is built from an empty list: no start, and the duration
    // equals the signal length.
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
    static const wxString fields[] = {"EV_START_UP_YEAR", "EV_START_UP_MONTH",  "EV_START_UP_DAY",
                                      "EV_START_UP_HOUR", "EV_START_UP_MINUTE", "EV_START_UP_SECOND"};
    int value[6];
    // Each field takes the first event carrying its mnemonic; one missing field leaves m_start as
    // it was constructed.
    for (int f = 0; f < 6; ++f) {
        auto it = std::find_if(events.begin(), events.end(),
                               [&](const VeyEvent& e) { return e.getMnemonic() == fields[f]; });
        if (it == events.end())
            return;
        value[f] = it->getValueA();
    }
    // Keeps 2000 + year within 2000 to 9999; the other fields are passed on unchecked.
    if (value[0] < 0 || value[0] > 7999)
        return;
    m_start = UtcTime::FromFields(2000 + value[0], value[1], value[2], value[3], value[4], value[5]);
}

void RescueSummary::walk(const std::vector<const VeyEvent*>& events)
{
    std::vector<Kind> kinds;
    kinds.reserve(events.size());
    bool paediatric = false;
    // Paediatric mode is decided over all events before the walk, so a mode event anywhere, even
    // after a shock, sets every shock's estimate to 50 J.
    for (const VeyEvent* e : events) {
        kinds.push_back(kindOf(*e));
        if (kinds.back() == Kind::Paediatric && e->getValue() == 1)
            paediatric = true;
    }

    bool analysisOpen = false; // an analysis without its advice yet
    int selectedJoules = 0;
    bool shockHasDelivered = false;
    bool inCpr = false;
    int pauseFrom = 0;
    auto considerPause = [&](int to) {
        // Strictly greater, so among equal pauses the earliest is kept.
        if (to - pauseFrom > m_longestPause.length())
            m_longestPause = Period{pauseFrom, to, false};
    };
    auto endCpr = [&](int at) {
        // Nothing happens when no period is open; otherwise the last period closes at that time
        // and a new pause starts there.
        if (!inCpr)
            return;
        m_cpr.back().to = at;
        inCpr = false;
        pauseFrom = at;
    };

    for (size_t i = 0; i < events.size(); ++i) {
        const VeyEvent& e = *events[i];
        const Kind kind = kinds[i];
        // Negative times, such as the -1 of an erased slot, count as power-on.
        const int t = std::max(0, e.getTime());
        switch (kind) {
        case Kind::PadsOn:
            if (m_padsOn < 0)
                m_padsOn = t;
            break;
        case Kind::AnalysisStart:
            ++m_analyses;
            analysisOpen = true;
            endCpr(t);
            break;
        case Kind::AdviceShock:
        case Kind::AdviceNoShock:
            // Advice counts only while an analysis is open, so a second advice for the same
            // analysis is ignored. An abort counts as no-shock and also closes the analysis.
            if (analysisOpen && kind == Kind::AdviceShock)
                ++m_advised;
            analysisOpen = false;
            break;
        case Kind::EnergyLevel:
            selectedJoules = std::max(0, e.getValueA());
            break;
        case Kind::Shock:
            // A shock either closes the running CPR period or ends the pause running up to it; in
            // both cases a new pause starts at the shock.
            if (inCpr)
                endCpr(t);
            else
                considerPause(t);
            pauseFrom = t;
            m_shocks.push_back(Shock{t, paediatric ? PAEDIATRIC_JOULES : selectedJoules});
            shockHasDelivered = false;
            break;
        case Kind::EnergyDelivered:
            // Only the first positive delivered energy after a shock replaces its estimate; one
            // logged before any shock is ignored.
            if (!m_shocks.empty() && !shockHasDelivered && e.getValueA() > 0) {
                m_shocks.back().joules = e.getValueA();
                shockHasDelivered = true;
            }
            break;
        default:
            // A start prompt during CPR changes nothing, and a closing event outside CPR does
            // nothing inside endCpr.
            if (opensCpr(e, kind) && !inCpr) {
                considerPause(t);
                m_cpr.push_back(Period{t, t, false});
                inCpr = true;
            } else if (closesCpr(e, kind)) {
                endCpr(t);
            }
            break;
        }
    }
    // A period still running ends at the duration and is flagged. Only otherwise is the final
    // pause, up to the end, considered.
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
    // For example, 3413 CPR samples over a duration of 17066 give about 0.2.
    return m_duration > 0 ? static_cast<double>(cprSamples()) / m_duration : 0.0;
}
