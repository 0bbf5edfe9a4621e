#pragma once
// What a rescuer's hands and breaths do to the signals across the pads:
// each chest compression raises the impedance (ICG) by a smooth push and
// adds an artefact to the ECG; each ventilation raises the impedance slowly
// (inflation), holds and lets it fall (exhalation). Times in seconds from
// any common origin.
//
// A compression of period P pushes during the first DUTY of it, a raised
// cosine whose top, at DUTY/2 P, is the compression's time (what the
// analysis should find). A ventilation rises over VENT_RISE, holds for
// VENT_HOLD and falls over VENT_FALL.
//
// CprPlan turns a rescuer's script (series of compressions at given rates,
// ventilations, pauses, shocks, pads off) into whole signals at a PAD's
// 170.66 samples per second, 8 bits around 128, with the compression and
// shock times that went into them: the truth the analysis is tested against.

#include <cstddef>
#include <cstdint>
#include <vector>

class CprWaves {
public:
    static constexpr double DUTY = 0.45;
    static constexpr double VENT_RISE = 1.0;
    static constexpr double VENT_HOLD = 0.2;
    static constexpr double VENT_FALL = 1.6;
    static constexpr double VENT_SECONDS = VENT_RISE + VENT_HOLD + VENT_FALL;
    static constexpr double ECG_MV_PER_UNIT = 1.4 / 45.0; // the ECG artefact of a push of one unit

    // Compressions are added in time order; ventilations in any order.
    void addCompression(double start, double period, double units);
    void addVentilation(double start, double units);
    void clear();

    // The impedance change at t, in raw units; t must not go back between calls.
    double at(double t);
    // The push alone (no ventilation), for the ECG artefact.
    double pushAt(double t);

    static double peakOffset(double period) { return DUTY / 2 * period; }

private:
    struct Wave {
        double start;
        double length;
        double units;
    };
    static double sum(const std::vector<Wave>& waves, size_t& first, double t, bool ventilation);

    std::vector<Wave> m_compressions;
    std::vector<Wave> m_ventilations;
    size_t m_firstCompression = 0;
    size_t m_firstVentilation = 0;
};

// One step of a rescuer's script.
struct CprStep {
    enum class Kind { Compressions, Ventilations, Pause, Shock, PadsOff };
    Kind kind = Kind::Pause;
    double value = 0; // Compressions: count; Ventilations: count; Pause, PadsOff: seconds
    double rate = 110; // Compressions: per minute
};

struct CprScene {
    uint32_t seed = 1;
    double compressionUnits = 45;  // push of a compression
    double unitsSpread = 0.1;      // relative spread of the pushes and breaths
    double ventilationUnits = 80;  // rise of a ventilation
    double rateSpread = 0.03;      // relative spread of the intervals
    double driftUnits = 0;         // slow wander of the baseline, peak
    double noiseUnits = 0.8;       // spread of white noise
    double heartRate = 0;          // > 0: the small pulse of a beating heart, per minute
    double breathEvery = 0;        // > 0: a breath every so many seconds throughout, over the
                                   // compressions (an airway in place)
    std::vector<CprStep> steps;
};

struct CprSignals {
    std::vector<unsigned char> icg;
    std::vector<unsigned char> ecg;      // the compressions' artefact on asystole
    std::vector<int> compressions;       // each compression's time, in samples
    std::vector<int> shocks;
    std::vector<double> seriesRates;     // the rate asked for in each series
};

CprSignals MakeCprSignals(const CprScene& scene);
