/*
 * Reaches through wxWidgets' print data to the GTK print settings it wraps, and reads or writes
 * the "Print to File" output keys. Every function converts the data to native form first. When the
 * native data is not GTK's, the setters do nothing, the getter returns an empty name, and setUp
 * returns false.
 */
#include "PrintToFile.h"

#include <gtk/gtk.h>
#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/gtk/print.h>

namespace {
// Converting first brings the native settings up to date with the wx data. A null result means the
// native data is not GTK's.
GtkPrintSettings* settingsOf(wxPrintData& data)
{
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    return native ? native->GetPrintConfig() : nullptr;
}
} // namespace

void PrintToFile::setDefaultName(wxPrintData& data, const wxString& baseName)
{
    if (GtkPrintSettings* settings = settingsOf(data))
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, baseName.utf8_str());
}

wxString PrintToFile::defaultName(wxPrintData& data)
{
    GtkPrintSettings* settings = settingsOf(data);
    const char* name = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

bool PrintToFile::setUp(wxPrintData& data, const wxString& pdfPath)
{
    // The printer name is set before the conversion in settingsOf, so that it reaches the native
    // settings.
    data.SetPrinterName("Print to File");
    GtkPrintSettings* settings = settingsOf(data);
    if (!settings)
        return false;
    // GTK takes the output location as a file URI, built here from the path.
    const wxString uri = wxFileName::FileNameToURL(wxFileName(pdfPath));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.utf8_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    return true;
}
