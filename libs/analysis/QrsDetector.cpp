/*
 * Finds QRS complexes in an 8-bit ECG. detect centres the samples on 128, band-passes them, and
 * derives a five-point slope and its squared moving-window integral. It then hands each stretch
 * between excluded spans to a Decision. Decision holds the three arrays by reference, so they must
 * outlive it. run resets the levels, RR history and noise state at every stretch, so no threshold
 * carries across an excluded span.
 */
#include "QrsDetector.h"

#include "Biquad.h"

#include <algorithm>
#include <cmath>

namespace {

using Span = SignalFindings::Span;

int samplesOf(double seconds)
{
    // Rounds to the nearest sample: 0.2 s is 34.132, so 34 samples.
    return static_cast<int>(std::lround(seconds * SignalFindings::SAMPLE_RATE));
}

struct Peak {
    int at = 0;       // sample of the integral's peak
    float level = 0;  // the integral there
};

// The Pan-Tompkins decision over one stretch [from, to) of the integral.
class Decision {
public:
    Decision(const std::vector<float>& band, const std::vector<float>& slope, const std::vector<float>& mwi)
        : m_band(band), m_slope(slope), m_mwi(mwi)
    {
    }

    void run(int from, int to, std::vector<int>& beats)
    {
        // The learning window is cut at the stretch's end, so a stretch shorter than LEARNING
        // seeds both levels from all of itself.
        const int learn = std::min(to, from + samplesOf(QrsDetector::LEARNING));
        float largest = 0;
        double sum = 0;
        for (int i = from; i < learn; ++i) {
            largest = std::max(largest, m_mwi[static_cast<size_t>(i)]);
            sum += m_mwi[static_cast<size_t>(i)];
        }
        m_spki = largest / 3;
        // The max(1, ...) keeps the mean defined even for an empty learning window.
        m_npki = static_cast<float>(sum / std::max(1, learn - from) / 2);
        m_rr.clear();
        m_lastBeat = -1;
        m_lastPeak = -1;
        m_lastSlope = 0;
        m_hasNoise = false;

        const int refractory = samplesOf(QrsDetector::REFRACTORY);
        Peak pending;
        bool hasPending = false;
        // A peak needs both neighbours, so a stretch's first and last samples never count. On a
        // plateau only its first sample counts, because the left test is strict and the right one
        // is not.
        for (int i = from + 1; i + 1 < to; ++i) {
            const float v = m_mwi[static_cast<size_t>(i)];
            if (!(v > m_mwi[static_cast<size_t>(i - 1)] && v >= m_mwi[static_cast<size_t>(i + 1)]))
                continue;
            // Of two peaks closer than the refractory period the larger stands.
            if (hasPending && i - pending.at < refractory) {
                // A pending peak is judged only once a peak at least the refractory period later
                // arrives, so judge sees peaks in time order and never two closer than that.
                if (v > pending.level)
                    pending = Peak{i, v};
                continue;
            }
            if (hasPending)
                judge(pending, beats);
            pending = Peak{i, v};
            hasPending = true;
        }
        // Nothing later will flush the stretch's last candidate, so it is judged here.
        if (hasPending)
            judge(pending, beats);
    }

private:
    // NPKI 10 and SPKI 50 give 10 + 0.25 * 40 = 20.
    float threshold1() const { return m_npki + 0.25f * (m_spki - m_npki); }

    // The T-wave test compares this value between a candidate and the previous complex; the window
    // is clipped to the array.
    float steepest(int at) const
    {
        const int r = samplesOf(QrsDetector::LOCATE);
        float s = 0;
        for (int i = std::max(0, at - r); i <= std::min(static_cast<int>(m_slope.size()) - 1, at + r); ++i)
            s = std::max(s, std::fabs(m_slope[static_cast<size_t>(i)]));
        return s;
    }

    // The strict comparison makes the first of equal deflections win; the deflection found is
    // returned through the reference.
    int locate(int at, float& deflection) const
    {
        const int r = samplesOf(QrsDetector::LOCATE);
        int best = at;
        deflection = 0;
        for (int i = std::max(0, at - r); i <= std::min(static_cast<int>(m_band.size()) - 1, at + r); ++i) {
            const float d = std::fabs(m_band[static_cast<size_t>(i)]);
            if (d > deflection) {
                deflection = d;
                best = i;
            }
        }
        return best;
    }

    void accept(const Peak& p, int r, float slope, std::vector<int>& beats, bool searchedBack)
    {
        // The RR history keeps at most the last eight intervals. The first complex of a stretch
        // adds none, since m_lastBeat is -1 there.
        if (m_lastBeat >= 0) {
            m_rr.push_back(r - m_lastBeat);
            if (m_rr.size() > 8)
                m_rr.erase(m_rr.begin());
        }
        // A complex recovered by search back moves SPKI by a quarter, a normal one by an eighth.
        m_spki = searchedBack ? 0.25f * p.level + 0.75f * m_spki : 0.125f * p.level + 0.875f * m_spki;
        m_lastBeat = r;
        m_lastPeak = p.at;
        m_lastSlope = slope;
        // From here on, search back only considers noise peaks that come after this complex.
        m_hasNoise = false;
        beats.push_back(r);
    }

    void judge(const Peak& p, std::vector<int>& beats)
    {
        // Search back runs before this peak is classed, so a recovered complex becomes the last
        // beat for the refractory and T-wave checks below.
        searchBack(p.at, beats);
        float deflection = 0;
        const int r = locate(p.at, deflection);
        // 0.12 mV * 43 = 5.16 raw units of band-passed deflection.
        const bool large = deflection >= QrsDetector::MIN_DEFLECTION * QrsDetector::UNITS_PER_MV;
        if (large && p.level > threshold1() && (m_lastBeat < 0 || r - m_lastBeat >= samplesOf(QrsDetector::REFRACTORY))) {
            const float slope = steepest(p.at);
            const bool tWave = m_lastBeat >= 0 && p.at - m_lastPeak < samplesOf(QrsDetector::T_WAVE) &&
                               slope < 0.5f * m_lastSlope;
            if (!tWave) {
                accept(p, r, slope, beats, false);
                return;
            }
        }
        // Every peak not accepted feeds NPKI, including T waves and small deflections. Only one
        // with a large deflection can be kept for search back.
        m_npki = 0.125f * p.level + 0.875f * m_npki;
        if (large && (!m_hasNoise || p.level > m_loudestNoise.level)) {
            m_loudestNoise = p;
            m_hasNoise = true;
        }
    }

    // A complex missed: the largest noise peak since the last one, when it
    // passes the lower threshold. (Peaks are at least the refractory period
    // apart, so it is past the last complex's.)
    void searchBack(int now, std::vector<int>& beats)
    {
        if (m_lastBeat < 0 || m_rr.empty() || !m_hasNoise)
            return;
        double mean = 0;
        for (int rr : m_rr)
            mean += rr;
        mean /= static_cast<double>(m_rr.size());
        // With a mean RR of 120 samples, search back needs the current peak to be more than 199.2
        // samples past the last complex's integral peak.
        if (now - m_lastPeak <= 1.66 * mean)
            return;
        // This is THR2, half of THR1.
        if (m_loudestNoise.level <= 0.5f * threshold1())
            return;
        const Peak taken = m_loudestNoise;
        float deflection = 0;
        accept(taken, locate(taken.at, deflection), steepest(taken.at), beats, true);
    }

    const std::vector<float>& m_band;
    const std::vector<float>& m_slope;
    const std::vector<float>& m_mwi;
    float m_spki = 0;
    float m_npki = 0;
    std::vector<int> m_rr;
    int m_lastBeat = -1;
    int m_lastPeak = -1;
    float m_lastSlope = 0;
    Peak m_loudestNoise; // the largest noise peak since the last complex
    bool m_hasNoise = false;
};

} // namespace

std::vector<int> QrsDetector::detect(const unsigned char* ecg, size_t samples, int from,
                                     const std::vector<Span>& excluded)
{
    std::vector<int> beats;
    // Fewer than 8 samples give no beats. The length is capped at 2^30 so that int index
    // arithmetic cannot overflow.
    if (!ecg || samples < 8)
        return beats;
    const int n = static_cast<int>(std::min(samples, static_cast<size_t>(1) << 30));

    std::vector<float> band(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        band[static_cast<size_t>(i)] = static_cast<float>(ecg[i]) - 128.0f;
    Biquad::highPass(SignalFindings::SAMPLE_RATE, LOW_HZ).zeroPhase(band, Biquad::lowPass(SignalFindings::SAMPLE_RATE, HIGH_HZ));

    // Five-point derivative, then its square integrated over a centred window.
    std::vector<float> slope(static_cast<size_t>(n), 0.0f);
    for (int i = 2; i + 2 < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The first and last two samples keep a slope of 0, where the five-point stencil does not
        // fit.
        slope[k] = (2 * band[k + 1] + band[k + 2] - band[k - 2] - 2 * band[k - 1]) / 8;
    }
    // 0.15 s gives 26 samples, so half is 13.
    const int width = std::max(1, samplesOf(INTEGRATION));
    std::vector<float> mwi(static_cast<size_t>(n), 0.0f);
    double sum = 0;
    const int half = width / 2;
    // Running half a window past the end makes the value stored at i - half the window ending at
    // i, so it is centred. Near the edges fewer squares are summed but still divided by width. The
    // max(0, sum) stops rounding in the running sum from going negative.
    for (int i = 0; i < n + half; ++i) {
        if (i < n)
            sum += static_cast<double>(slope[static_cast<size_t>(i)]) * slope[static_cast<size_t>(i)];
        if (i - width >= 0)
            sum -= static_cast<double>(slope[static_cast<size_t>(i - width)]) * slope[static_cast<size_t>(i - width)];
        if (i - half >= 0 && i - half < n)
            mwi[static_cast<size_t>(i - half)] = static_cast<float>(std::max(0.0, sum) / width);
    }

    Decision decision(band, slope, mwi);
    int start = std::max(0, from);
    for (size_t k = 0; k <= excluded.size(); ++k) {
        const int end = k < excluded.size() ? std::min(n, excluded[k].from) : n;
        // A stretch is analysed only when it is longer than 34 samples, the refractory period.
        if (end - start > samplesOf(REFRACTORY))
            decision.run(start, end, beats);
        if (k < excluded.size())
            start = std::max(start, excluded[k].to);
    }
    return beats;
}
