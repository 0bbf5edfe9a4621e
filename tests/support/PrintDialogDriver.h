#pragma once
// Answers GTK's own print dialog, which the toolkit runs outside its modal
// dialog hooks: once the dialog shows and has selected GTK's "Print to File"
// printer (preset with PrintToFile::setUp), "Print" is pressed. Polls from a
// timer, which GTK's nested main loop keeps running.

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/timer.h>

class PrintDialogDriver {
public:
    PrintDialogDriver()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
        m_timer.Start(100);
    }
    bool pressedPrint() const { return m_pressed; }

private:
    void poll()
    {
        GList* windows = gtk_window_list_toplevels();
        for (GList* l = windows; l && !m_pressed; l = l->next) {
            if (!GTK_IS_PRINT_UNIX_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data)))
                continue;
            GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(l->data));
            if (printer && gtk_printer_is_virtual(printer)) {
                m_pressed = true;
                m_timer.Stop();
                gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
            }
        }
        g_list_free(windows);
    }

    wxTimer m_timer;
    bool m_pressed = false;
};
