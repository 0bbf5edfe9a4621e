#pragma once
// The demo PAD of the README's run command: a few incidents that show what the
// application does with real ones.
//   1. a rescue: pads on, VF, two shocks with CPR between them, sinus rhythm after
//   2. a non-shockable rescue: asystole with CPR
//   3. an automatic self-test start that passed
//   4. an automatic self-test start that failed

#include "PadSimOptions.h"

#include <vector>

namespace PadDemo {
std::vector<PadIncidentSpec> incidents();
}
