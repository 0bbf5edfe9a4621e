/*
 * Captures on-screen window contents to PNG through GDK. capture raises, repaints and settles a wx
 * window first, while captureGtk reads a GTK window as it is. Both end in saveGdkWindow, which
 * creates the folder and returns false for an unrealized window, a failed read or a failed save.
 */
#include "Shots.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace Shots {

void settle(int ms)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        // Yield(true) does nothing when a yield is already in progress; with the 10 ms sleep,
        // settle(200) makes roughly 20 passes.
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

namespace {
bool saveGdkWindow(GdkWindow* gdkWindow, const wxString& dir, const wxString& name)
{
    if (!gdkWindow)
        return false;
    int width = gdk_window_get_width(gdkWindow);
    int height = gdk_window_get_height(gdkWindow);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, width, height);
    if (!pixbuf)
        return false;
    wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    wxString path = dir + "/" + name + ".png";
    gboolean ok = gdk_pixbuf_save(pixbuf, path.fn_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return ok;
}
} // namespace

bool capture(wxWindow* window, const wxString& dir, const wxString& name)
{
    window->Raise();
    window->Refresh();
    window->Update();
    settle();
    // Read what the X server shows inside the window (without decorations:
    // Xvfb runs no window manager).
    return saveGdkWindow(gtk_widget_get_window(window->GetHandle()), dir, name);
}

bool captureGtk(void* gtkWindow, const wxString& dir, const wxString& name)
{
    return saveGdkWindow(gtk_widget_get_window(GTK_WIDGET(gtkWindow)), dir, name);
}
} // namespace Shots
