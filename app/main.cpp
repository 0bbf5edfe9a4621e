// Corda ZOR: the program's entry point.
#include "wxCordaMainFrmApp.h"

wxIMPLEMENT_APP(wxCordaMainFrmApp);
