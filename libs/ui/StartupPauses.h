#pragma once
// The two one-second pauses of start-up (the splash picture, and the wait
// that stands in for a disabled update check) are part of the product. The
// start-up benchmark and the GUI tests switch them off with the environment
// variable CORDA_NO_STARTUP_PAUSES=1.

#include <cstdlib>
#include <cstring>

namespace StartupPauses {

inline bool enabled()
{
    const char* value = std::getenv("CORDA_NO_STARTUP_PAUSES");
    return !(value && std::strcmp(value, "1") == 0);
}

} // namespace StartupPauses
