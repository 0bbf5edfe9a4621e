#include "PadDemo.h"

std::vector<PadIncidentSpec> PadDemo::incidents()
{
    std::vector<PadIncidentSpec> list;

    // A rescue: VF, two shocks with CPR between them, sinus rhythm after the second.
    PadIncidentSpec rescue;
    rescue.startUtc = PadDateTime{2024, 3, 12, 9, 30, 0};
    rescue.script = {
        {PadRhythm::PadsOff, 20.0},
        {PadRhythm::VentricularFibrillation, 20.0, 0, false, true, true, 150},
        {PadRhythm::VentricularFibrillation, 60.0, 0, true, false, false},
        {PadRhythm::VentricularFibrillation, 16.0, 0, false, true, true, 200},
        {PadRhythm::Sinus, 30.0, 88, true, false, false},
        {PadRhythm::Sinus, 40.0, 82, false, true, false},
    };
    list.push_back(rescue);

    // A non-shockable rescue: asystole, analysed twice, CPR between.
    PadIncidentSpec asystole;
    asystole.startUtc = PadDateTime{2024, 5, 2, 17, 4, 41};
    asystole.script = {
        {PadRhythm::PadsOff, 15.0},
        {PadRhythm::Asystole, 14.0, 0, false, true, false},
        {PadRhythm::Asystole, 120.0, 0, true, false, false},
        {PadRhythm::Asystole, 14.0, 0, false, true, false},
    };
    list.push_back(asystole);

    // Daily automatic self-test starts: one passed, one failed.
    PadIncidentSpec passed;
    passed.startUtc = PadDateTime{2024, 5, 3, 3, 0, 0};
    passed.autoStart = true;
    passed.selfTestPassed = true;
    list.push_back(passed);

    PadIncidentSpec failed = passed;
    failed.startUtc = PadDateTime{2024, 5, 4, 3, 0, 0};
    failed.selfTestPassed = false;
    list.push_back(failed);

    return list;
}
