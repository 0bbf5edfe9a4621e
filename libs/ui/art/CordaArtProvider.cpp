#include "CordaArtProvider.h"

#include "CordaArtData.h"

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/window.h>

namespace {

const CordaArtData::Entry* findEntry(const wxString& name)
{
    wxString key = name;
    if (!key.EndsWith("_xpm", &key))
        key.EndsWith("_png", &key);
    for (std::size_t i = 0; i < CordaArtData::entryCount; ++i) {
        if (key.CmpNoCase(wxString::FromUTF8(CordaArtData::entries[i].name)) == 0)
            return &CordaArtData::entries[i];
    }
    return nullptr;
}

const CordaArtData::Entry* findOrWarn(const wxString& name)
{
    const CordaArtData::Entry* entry = findEntry(name);
    if (!entry)
        wxLogWarning("Picture \"%s\" is not built into the program", name);
    return entry;
}

wxSize sizeOrNatural(const CordaArtData::Entry& entry, const wxSize& size)
{
    if (size.x > 0 && size.y > 0)
        return size;
    return wxSize(entry.width, entry.height);
}

double topWindowScale()
{
    const wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const double scale = top ? top->GetDPIScaleFactor() : 1.0;
    return scale > 1.0 ? scale : 1.0;
}

} // namespace

namespace CordaArt {

wxBitmapBundle GetBundle(const wxString& name, const wxSize& size)
{
    const CordaArtData::Entry* entry = findOrWarn(name);
    if (!entry)
        return wxBitmapBundle();
    return wxBitmapBundle::FromSVG(entry->svg, sizeOrNatural(*entry, size));
}

wxBitmap GetBitmap(const wxString& name, const wxSize& size)
{
    const CordaArtData::Entry* entry = findOrWarn(name);
    if (!entry)
        return wxBitmap();
    const wxSize logical = sizeOrNatural(*entry, size);
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(entry->svg, logical);
    const double scale = topWindowScale();
    if (scale == 1.0)
        return bundle.GetBitmap(logical);
    wxBitmap bitmap = bundle.GetBitmap(logical * scale);
    bitmap.SetScaleFactor(scale);
    return bitmap;
}

wxIcon GetIcon(const wxString& name, const wxSize& size)
{
    const CordaArtData::Entry* entry = findOrWarn(name);
    if (!entry)
        return wxIcon();
    const wxSize wanted = sizeOrNatural(*entry, size);
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmapBundle::FromSVG(entry->svg, wanted).GetBitmap(wanted));
    return icon;
}

wxIconBundle GetIconBundle(const wxString& name)
{
    wxIconBundle icons;
    const CordaArtData::Entry* entry = findOrWarn(name);
    if (!entry)
        return icons;
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(entry->svg, wxSize(entry->width, entry->height));
    for (int side : { 16, 24, 32, 48, 64, 128, 256 }) {
        wxIcon icon;
        icon.CopyFromBitmap(bundle.GetBitmap(wxSize(side, side)));
        icons.AddIcon(icon);
    }
    return icons;
}

bool Has(const wxString& name)
{
    return findEntry(name) != nullptr;
}

wxSize DefaultSize(const wxString& name)
{
    const CordaArtData::Entry* entry = findEntry(name);
    return entry ? wxSize(entry->width, entry->height) : wxDefaultSize;
}

} // namespace CordaArt
