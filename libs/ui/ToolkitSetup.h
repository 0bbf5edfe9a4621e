#pragma once
// Settings the GUI toolkit must see before it starts.

#include <cstdlib>

namespace ToolkitSetup {

// Corda ZOR draws nothing with OpenGL. Left alone, GTK sets up a GL driver at
// start-up anyway (on machines without a GPU driver that means Mesa's
// software renderer and LLVM): about 100 ms of start-up and 50 MB of memory
// for nothing. A GDK_GL the user has set is respected.
inline void prepareEnvironment()
{
    setenv("GDK_GL", "disable", 0);
}

} // namespace ToolkitSetup
