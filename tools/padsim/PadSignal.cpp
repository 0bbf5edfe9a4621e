/*
 * Builds the emulated PAD's ECG and ICG samples from a seeded xorshift generator, so the same seed
 * and the same steps give the same bytes. generate walks one rhythm step sample by sample. It adds
 * the rhythm's waveform, wander and breathing, plus, on CPR steps, the compressions and breaths
 * that planCpr lays out first; a shock overrides both channels for a while. Beat phase, VF phases,
 * the incident clock and the time since the last shock stay in the object, so consecutive steps
 * join without jumps.
 */
#include "PadSignal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

// Gaussian bump whose width is its standard deviation: one width from the centre it has fallen to
// about 0.61 of amplitude.
double wave(double t, double centre, double width, double amplitude)
{
    double x = (t - centre) / width;
    return amplitude * std::exp(-0.5 * x * x);
}

// A 1.2 mV R wave is 51.6 units, so 179.6 rounds to 180; the 4 mV shock spike (128 + 172 = 300) is
// clamped to 255.
unsigned char toSample(double units)
{
    return static_cast<unsigned char>(std::clamp(std::lround(128.0 + units), 0L, 255L));
}

} // namespace

PadSignal::PadSignal(uint32_t seed)
    : m_state(0x9E3779B97F4A7C15ull ^ (uint64_t(seed) * 0xBF58476D1CE4E5B9ull))
{
    // A zero xorshift state would stay zero for ever.
    if (m_state == 0)
        m_state = 1;
}

double PadSignal::noise()
{
    // xorshift64*: the same numbers on every platform.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    uint64_t r = m_state * 0x2545F4914F6CDD1Dull;
    // The top 53 bits lie in [0, 2^53); dividing by 2^52 gives [0, 2), and subtracting 1 gives
    // [-1, 1).
    return double(r >> 11) / double(1ull << 52) - 1.0;
}

double PadSignal::gauss()
{
    return (noise() + noise() + noise()) * 0.58;
}

void PadSignal::generate(const PadRhythmStep& step, size_t count, double shockAt, std::vector<unsigned char>& ecg,
                         std::vector<unsigned char>& icg)
{
    const double dt = 1.0 / SAMPLES_PER_SECOND;
    // Drawn on every call, whatever the rhythm, so each VF step gets its own mix of frequencies.
    const double vfFreq[3] = {4.3 + 0.4 * noise(), 5.6 + 0.4 * noise(), 7.1 + 0.4 * noise()};
    if (step.cpr)
        planCpr(step.seconds);
    bool shocked = false;
    double stepTime = 0;
    for (size_t i = 0; i < count; ++i, stepTime += dt, m_time += dt) {
        if (shockAt >= 0 && !shocked && stepTime >= shockAt) {
            m_sinceShock = stepTime - shockAt;
            shocked = true;
        }
        double mv = 0;      // ECG in millivolts
        double dz = 0;      // ICG in raw units around the baseline
        bool padsOff = step.rhythm == PadRhythm::PadsOff;
        switch (step.rhythm) {
        case PadRhythm::PadsOff:
            break;
        case PadRhythm::Sinus: {
            // The floor of 20 bpm caps the RR interval at 3 s; at 75 bpm it is 0.8 s, and the R
            // wave sits 0.28 s into each beat.
            double rr = 60.0 / std::max(20, step.heartRate);
            m_beatPhase += dt / rr;
            if (m_beatPhase >= 1.0)
                m_beatPhase -= 1.0;
            double t = m_beatPhase * rr; // seconds since this beat's R wave... shifted so R sits at 0.35 rr
            double r = 0.35 * rr;
            mv += wave(t, r - 0.16, 0.025, 0.15);  // P
            mv += wave(t, r - 0.03, 0.010, -0.10); // Q
            mv += wave(t, r, 0.012, 1.20);         // R
            mv += wave(t, r + 0.03, 0.012, -0.25); // S
            mv += wave(t, r + 0.25, 0.050, 0.30);  // T
            dz += wave(t, r + 0.12, 0.060, 9.0);   // ejection
            break;
        }
        case PadRhythm::VentricularFibrillation: {
            double envelope = 0.55 + 0.25 * std::sin(2 * PI * 0.23 * m_time);
            for (int k = 0; k < 3; ++k) {
                m_vfPhase[k] += 2 * PI * vfFreq[k] * dt * (1.0 + 0.03 * noise());
                mv += envelope * (k == 0 ? 0.6 : k == 1 ? 0.35 : 0.2) * std::sin(m_vfPhase[k]);
            }
            dz += 1.5 * noise();
            break;
        }
        case PadRhythm::Asystole:
            break;
        }
        if (!padsOff) {
            mv += 0.06 * std::sin(2 * PI * 0.3 * m_time) + 0.02 * gauss(); // wander and noise
            dz += 0.8 * gauss() + 3.0 * std::sin(2 * PI * 0.25 * m_time); // breathing
            if (step.cpr) {
                dz += m_cpr.at(stepTime);
                mv += m_cpr.pushAt(stepTime) * CprWaves::ECG_MV_PER_UNIT;
            }
        }
        if (m_sinceShock >= 0 && m_sinceShock < 3.0) { // saturation, then the amplifier recovers
            mv = m_sinceShock < 0.08 ? 4.0 : mv + 2.5 * std::exp(-m_sinceShock / 0.35);
            dz = m_sinceShock < 0.08 ? 120.0 : dz;
        }
        // A shock beyond this step leaves the counter negative after the loop; it then climbs by
        // dt per sample in the next call until the saturation window opens.
        m_sinceShock += dt;
        ecg.push_back(padsOff ? toSample(0.6 * gauss()) : toSample(mv * ECG_UNITS_PER_MV));
        icg.push_back(padsOff ? 255 : toSample(dz));
    }
    // A shock at the step's end falls on the next step's first sample.
    if (shockAt >= 0 && !shocked)
        m_sinceShock = stepTime - shockAt;
}

void PadSignal::planCpr(double seconds)
{
    // The rescuer starts 1.5 to 6 s into the step and stops 0.5 to 3 s
    // before its end; cycles of 30 compressions at 95 to 130 per minute,
    // each followed by two breaths.
    m_cpr.clear();
    // The start lies in [1.5, 6) s; the rate of 112.5 ± 17.5 per minute gives compression periods
    // of about 0.46 to 0.63 s.
    double t = 1.5 + 2.25 * (1 + noise());
    const double stop = seconds - (0.5 + 1.25 * (1 + noise()));
    while (t < stop) {
        const double period = 60.0 / (112.5 + 17.5 * noise());
        for (int k = 0; k < 30; ++k) {
            const double p = period * (1 + 0.03 * gauss());
            // A compression that would pass stop is dropped, which cuts the cycle short.
            if (t + p > stop)
                break;
            m_cpr.addCompression(t, p, 45.0 * (1 + 0.1 * gauss()));
            t += p;
        }
        t += 0.4;
        for (int k = 0; k < 2 && t + CprWaves::VENT_SECONDS <= stop; ++k) {
            m_cpr.addVentilation(t, 70.0 * (1 + 0.1 * gauss()));
            t += CprWaves::VENT_SECONDS + 0.3;
        }
        t += 0.3 + 0.5 * (1 + noise());
    }
}
