/*
 * Makes a text field the user can't change stop drawing its text cursor, by adding a stylesheet
 * that paints the caret transparent. showsCursor reads the caret colour back through the same
 * style context.
 */
#include "ReadOnlyField.h"

#include <gtk/gtk.h>

#include <wx/textctrl.h>

namespace {

GtkStyleContext* styleOf(const wxTextCtrl* field)
{
    GtkWidget* widget = field->GetHandle();
    // A field with no native widget yet has no style context, so both functions skip styling.
    return widget ? gtk_widget_get_style_context(widget) : nullptr;
}

} // namespace

namespace ReadOnlyField {

void hideCursor(wxTextCtrl* field)
{
    field->SetEditable(false);
    GtkStyleContext* style = styleOf(field);
    if (!style)
        return;
    // One provider for every such field, alive as long as the program.
    static GtkCssProvider* const provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "* { caret-color: transparent; }", -1, nullptr);
        return css;
    }();
    // Application priority puts this rule above the theme's own caret colour.
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

bool showsCursor(const wxTextCtrl* field)
{
    GtkStyleContext* style = styleOf(field);
    if (!style)
        return true;
    GdkRGBA* colour = nullptr;
    gtk_style_context_get(style, gtk_style_context_get_state(style), "caret-color", &colour, nullptr);
    // No caret colour at all counts as a visible cursor; only a transparent one counts as hidden.
    const bool visible = !colour || colour->alpha > 0;
    if (colour)
        gdk_rgba_free(colour);
    return visible;
}

} // namespace ReadOnlyField
