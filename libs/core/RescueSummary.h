#pragma once
// What a medical director looks at first about a rescue, derived from an
// incident's decoded events and the length of its recording: start and
// duration, power-on to pads attached, rhythm analyses and their advice,
// shocks with their energies and times, CPR periods and their share of the
// recording, and the longest pause without CPR or shock.
//
// Derived data: computed when asked, never stored with the record, and the
// incident is left as it is.
//
// Times are samples from power-on (170.66 per second), the unit of the event
// time stamps. The events read, by catalogue mnemonic (others are ignored, as
// are codes the catalogue does not know):
//   EV_START_UP_YEAR (years since 2000), _MONTH, _DAY, _HOUR, _MINUTE, _SECOND
//       the start: the device clock's UTC fields; invalid when one is missing
//   EV_PADS_ON           pads attached (the first one counts)
//   EV_ANALYSIS_START    one rhythm analysis each. Its advice is the first of
//                        EV_SHOCK_ADVISED / EV_ANALYSIS_SHOCKABLE (shock) and
//                        EV_NO_SHOCK_ADVISED / EV_ANALYSIS_NOT_SHOCKABLE /
//                        EV_ANALYSIS_ABORTED (no shock) before the next start
//   EV_SYS_SHOCK         one shock each. Its energy: the EV_SHOCK_ENERGY_DELIVERED
//                        logged after it (before the next shock), else 50 J in
//                        paediatric mode (EV_PAEDIATRIC_MODE 1, as the event
//                        list labels it), else the last EV_SET_ENERGY_LEVEL
//                        (parameter in joules); 0 when none is known
//   EV_CPR_START, EV_CPR_END, and the voice prompts (EV_SPK_PLAY) PROMPT_START_CPR,
//   PROMPT_CONTINUE_CPR and PROMPT_STOP_CPR
//                        open and close CPR periods (a prompt that repeats
//                        what the period events said changes nothing). An
//                        analysis or a shock ends a period still open, since
//                        nobody is touching the patient then; one open at the
//                        end of the recording ends there and is marked so.
// The recording ends at the last sample of the signal or the last event,
// whichever is later. A pause is a stretch of the recording, from power-on on,
// with no CPR period running and no shock between its ends.

#include "SectorEvent.h"
#include "VeyEvent.h"

#include <vector>

#include <wx/datetime.h>

class Incident;
class VeyEventConfig;

class RescueSummary {
public:
    static constexpr double SAMPLE_RATE = 170.66;
    static constexpr int PAEDIATRIC_JOULES = 50;

    struct Shock {
        int sample = 0;
        int joules = 0; // 0: not known
    };
    struct Period {
        int from = 0;
        int to = 0;
        bool openAtEnd = false; // still running when the recording ended
        int length() const { return to - from; }
    };

    // The events in recording order (all of them, decoded; not only the
    // displayed ones) and the number of signal samples.
    RescueSummary(const ArrayOfVeyEvents& events, int signalSamples);

    // The incident's raw events decoded with its catalogue, and its ECG.
    static RescueSummary of(const Incident& incident);
    static ArrayOfVeyEvents decode(const VeyEventConfig& codes, const ArrayOfSectorEvents& raw);

    // Invalid when the start-up block is missing or names no date.
    const wxDateTime& start() const { return m_start; }
    // From power-on to the end of the recording (below), the span the
    // shares and pauses are taken over.
    int durationSamples() const { return m_duration; }
    // The ECG recording's samples: the length shown as the incident's duration.
    int signalSamples() const { return m_signal; }
    // -1 when the pads were never attached.
    int padsOnSample() const { return m_padsOn; }
    int analyses() const { return m_analyses; }
    int shocksAdvised() const { return m_advised; }
    const std::vector<Shock>& shocks() const { return m_shocks; }
    // -1 without a shock.
    int firstShockSample() const { return m_shocks.empty() ? -1 : m_shocks.front().sample; }
    const std::vector<Period>& cprPeriods() const { return m_cpr; }
    int cprSamples() const;
    // Share of the recording spent in CPR, 0 to 1 (0 for an empty recording).
    double cprShare() const;
    // The longest pause (the earliest of equal ones); length 0 when there is none.
    const Period& longestPause() const { return m_longestPause; }

    static double seconds(int samples) { return samples / SAMPLE_RATE; }

private:
    void readStart(const ArrayOfVeyEvents& events);
    void walk(const std::vector<const VeyEvent*>& events);

    wxDateTime m_start;
    int m_duration = 0;
    int m_signal = 0;
    int m_padsOn = -1;
    int m_analyses = 0;
    int m_advised = 0;
    std::vector<Shock> m_shocks;
    std::vector<Period> m_cpr;
    Period m_longestPause;
};
