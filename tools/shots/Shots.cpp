#include "Shots.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace Shots {

void settle(int ms)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

bool capture(wxWindow* window, const wxString& dir, const wxString& name)
{
    window->Raise();
    window->Refresh();
    window->Update();
    settle();
    wxRect rect = window->GetScreenRect();
    wxBitmap bitmap(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    return bitmap.SaveFile(dir + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

} // namespace Shots
