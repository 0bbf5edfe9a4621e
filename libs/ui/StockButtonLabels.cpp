#include "StockButtonLabels.h"

#include <gtk/gtk.h>

#include <string>

#include <wx/intl.h>
#include <wx/string.h>

namespace {

// Between the toolkit's mnemonic marks ("&Yes", "&&" for an ampersand) and
// GTK's ("_Yes", "__" for an underscore).
wxString fromGtk(const char* label)
{
    const wxString text = wxString::FromUTF8(label);
    wxString out;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '_' && i + 1 < text.length() && text[i + 1] == '_') {
            out += '_';
            ++i;
        } else if (c == '_') {
            out += '&';
        } else if (c == '&') {
            out += "&&";
        } else {
            out += c;
        }
    }
    return out;
}

std::string toGtk(const wxString& label)
{
    wxString out;
    for (size_t i = 0; i < label.length(); ++i) {
        const wxUniChar c = label[i];
        if (c == '&' && i + 1 < label.length() && label[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (c == '&') {
            out += '_';
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out.utf8_string();
}

// GTK's own labels of its standard buttons are in its translation domain
// "gtk30"; GTK asks this function for each of them when a button is made.
gchar* translateStockLabel(const gchar* label, gpointer)
{
    const wxString translated = wxGetTranslation(fromGtk(label));
    // GTK does not free the result: interned strings live as long as the process.
    return const_cast<gchar*>(g_intern_string(toGtk(translated).c_str()));
}

} // namespace

namespace StockButtonLabels {

void followProgramLanguage()
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // The first look-up builds GTK's table of standard buttons, which would
    // otherwise replace the function set here when it is built later.
    GtkStockItem item;
    gtk_stock_lookup(GTK_STOCK_OK, &item);
    gtk_stock_set_translate_func("gtk30", translateStockLabel, nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

} // namespace StockButtonLabels
