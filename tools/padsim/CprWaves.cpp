/*
 * Turns a rescuer's script into synthetic ICG and ECG sample streams plus the sample indices of
 * each compression and shock. MakeCprSignals walks the steps once with a time cursor, registering
 * each compression and ventilation as a wave in a CprWaves and noting shocks and pads-off spans.
 * It then samples every 1/RATE seconds in increasing time, which CprWaves requires because it
 * skips waves that have already ended. Baseline drift, noise, heartbeat pulses, shock transients
 * and pads-off saturation are added per sample. All randomness comes from one seeded Random, so a
 * given scene always yields the same bytes.
 */
#include "CprWaves.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = 170.66;

// xorshift64*: the same numbers on every platform.
class Random {
public:
    // The seed is mixed into a fixed constant; a zero state would make xorshift return zero
    // forever, hence the fallback to 1.
    explicit Random(uint32_t seed)
        : m_state(0xD1B54A32D192ED03ull ^ (uint64_t(seed) * 0x9E3779B97F4A7C15ull))
    {
        if (m_state == 0)
            m_state = 1;
    }
    double uniform() // [-1, 1)
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        // The top 53 bits of the scrambled state divided by 2^52 give [0, 2), shifted down to [-1,
        // 1).
        return double((m_state * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 52) - 1.0;
    }
    // Three uniforms each have variance 1/3, so their sum has variance 1; scaled by 0.58 it gives
    // a bell-like value with spread about 0.58 that never passes ±1.74.
    double gauss() { return (uniform() + uniform() + uniform()) * 0.58; }

private:
    uint64_t m_state;
};

unsigned char toSample(double units)
{
    // Raw units are offsets from the 128 baseline, rounded and clamped to a byte; for example 45
    // units gives 173 and -200 gives 0.
    return static_cast<unsigned char>(std::clamp(std::lround(128.0 + units), 0L, 255L));
}

} // namespace

void CprWaves::addCompression(double start, double period, double units)
{
    // The push lasts DUTY of the period and is appended, so callers must add compressions in time
    // order.
    m_compressions.push_back(Wave{start, DUTY * period, units});
}

void CprWaves::addVentilation(double start, double units)
{
    const Wave w{start, VENT_SECONDS, units};
    // upper_bound keeps ventilations sorted by start, with equal starts in insertion order, which
    // the skip in sum relies on.
    m_ventilations.insert(std::upper_bound(m_ventilations.begin(), m_ventilations.end(), w,
                                           [](const Wave& a, const Wave& b) { return a.start < b.start; }),
                          w);
}

void CprWaves::clear()
{
    m_compressions.clear();
    m_ventilations.clear();
    m_firstCompression = 0;
    m_firstVentilation = 0;
}

double CprWaves::sum(const std::vector<Wave>& waves, size_t& first, double t, bool ventilation)
{
    // Skips waves ended by t for good; this is why t must not go back between calls.
    while (first < waves.size() && waves[first].start + waves[first].length <= t)
        ++first;
    double v = 0;
    for (size_t k = first; k < waves.size() && waves[k].start <= t; ++k) {
        const Wave& w = waves[k];
        const double x = t - w.start;
        if (x >= w.length)
            continue;
        // A compression is one full raised cosine over its length, peaking at length/2; a
        // ventilation is a half-cosine rise, a flat hold and a half-cosine fall.
        if (!ventilation)
            v += w.units * 0.5 * (1 - std::cos(2 * PI * x / w.length));
        else if (x < VENT_RISE)
            v += w.units * 0.5 * (1 - std::cos(PI * x / VENT_RISE));
        else if (x < VENT_RISE + VENT_HOLD)
            v += w.units;
        else
            v += w.units * 0.5 * (1 + std::cos(PI * (x - VENT_RISE - VENT_HOLD) / VENT_FALL));
    }
    return v;
}

double CprWaves::at(double t)
{
    return pushAt(t) + sum(m_ventilations, m_firstVentilation, t, true);
}

double CprWaves::pushAt(double t)
{
    return sum(m_compressions, m_firstCompression, t, false);
}

CprSignals MakeCprSignals(const CprScene& scene)
{
    CprSignals out;
    Random random(scene.seed);
    CprWaves waves;
    std::vector<std::pair<double, double>> padsOff; // from, to (seconds)

    double t = 0;
    for (const CprStep& step : scene.steps) {
        switch (step.kind) {
        case CprStep::Kind::Compressions: {
            // Rates below 20 per minute are raised to 20; at 110 per minute the period is 0.545 s
            // and the peak lands about 21 samples after the start.
            const double period = 60.0 / std::max(20.0, step.rate);
            for (int k = 0; k < static_cast<int>(step.value); ++k) {
                const double p = period * (1 + scene.rateSpread * random.gauss());
                waves.addCompression(t, p, scene.compressionUnits * (1 + scene.unitsSpread * random.gauss()));
                out.compressions.push_back(static_cast<int>(std::lround((t + CprWaves::peakOffset(p)) * RATE)));
                t += p;
            }
            out.seriesRates.push_back(step.rate);
            break;
        }
        case CprStep::Kind::Ventilations:
            for (int k = 0; k < static_cast<int>(step.value); ++k) {
                // Each breath starts 0.3 s after the cursor, and the cursor moves 3.1 s per
                // breath.
                waves.addVentilation(t + 0.3, scene.ventilationUnits * (1 + scene.unitsSpread * random.gauss()));
                t += CprWaves::VENT_SECONDS + 0.3;
            }
            break;
        case CprStep::Kind::Pause:
            t += step.value;
            break;
        case CprStep::Kind::Shock:
            out.shocks.push_back(static_cast<int>(std::lround(t * RATE)));
            break;
        case CprStep::Kind::PadsOff:
            padsOff.emplace_back(t, t + step.value);
            t += step.value;
            break;
        }
    }

    // Background breaths start at 1 s, and only those that end before the script ends are added;
    // addVentilation sorts them among the scripted ones.
    if (scene.breathEvery > 0)
        for (double b = 1; b + CprWaves::VENT_SECONDS < t; b += scene.breathEvery)
            waves.addVentilation(b, scene.ventilationUnits * (1 + scene.unitsSpread * random.gauss()));

    const size_t n = static_cast<size_t>(std::lround(t * RATE)) + 1;
    out.icg.resize(n);
    out.ecg.resize(n);
    double beat = 0;
    const double driftPhase = 2 * PI * (0.5 + 0.5 * random.uniform());
    for (size_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        double dz = waves.at(s);
        const double push = waves.pushAt(s);
        dz += scene.driftUnits * (0.6 * std::sin(2 * PI * 0.011 * s + driftPhase) + 0.4 * std::sin(2 * PI * 0.037 * s));
        dz += scene.noiseUnits * random.gauss();
        if (scene.heartRate > 0) {
            // beat is the phase within one heartbeat in [0, 1); the pulse peaks at phase 0.4 and
            // its width shrinks in phase as the rate drops, so at 60 per minute it spans about
            // 0.06 s.
            beat += scene.heartRate / 60.0 / RATE;
            beat -= std::floor(beat);
            const double x = (beat - 0.4) / (0.06 * scene.heartRate / 60.0);
            dz += 9.0 * std::exp(-0.5 * x * x);
        }
        // A 45-unit push gives 1.4 mV, which times 43 is about 60 steps, so the ECG sample reaches
        // about 188.
        double mv = push * CprWaves::ECG_MV_PER_UNIT + 0.02 * random.gauss();
        for (int shock : out.shocks) {
            const double since = (static_cast<double>(i) - shock) / RATE;
            // The first 0.08 s after a shock saturates both channels, and tails decaying over 4 s
            // follow; shocks that overlap add up.
            if (since >= 0 && since < 0.08) {
                dz = 120;
                mv = 4.0;
            } else if (since >= 0.08 && since < 4) {
                dz += 30 * std::exp(-since / 0.5);
                mv += 2.5 * std::exp(-since / 0.35);
            }
        }
        bool off = false;
        for (const auto& span : padsOff)
            off = off || (s >= span.first && s < span.second);
        // With pads off, the ICG reads full scale and the ECG carries only small noise around the
        // baseline.
        out.icg[i] = off ? 255 : toSample(dz);
        out.ecg[i] = off ? toSample(0.6 * random.gauss()) : toSample(mv * 43);
    }
    return out;
}
