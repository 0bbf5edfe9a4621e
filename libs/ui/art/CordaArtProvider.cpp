/*
 * Looks up the pictures compiled in as SVG text and renders them through wxBitmapBundle. findEntry
 * strips one trailing "_xpm" or "_png" from the name and compares the rest, without regard to
 * case, with each table entry in turn. The public functions log a warning for a missing name and
 * return an empty result. On the main thread, GetBitmap keeps its renderings in a static map keyed
 * by entry, logical size and scale, and GetIconBundle keeps its bundles in a map keyed by entry
 * alone. Other threads render afresh without touching the maps, and GetBundle and GetIcon render
 * every time.
 */
#include "CordaArtProvider.h"

#include "CordaArtData.h"

#include <map>
#include <tuple>

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/thread.h>
#include <wx/window.h>

namespace {

const CordaArtData::Entry* findEntry(const wxString& name)
{
    wxString key = name;
    // Only one suffix is removed, and "_png" is tried only if "_xpm" was not there: "Back32_xpm"
    // becomes "Back32", and "x_png_xpm" becomes "x_png".
    if (!key.EndsWith("_xpm", &key))
        key.EndsWith("_png", &key);
    // A linear scan in table order; the first entry that matches wins.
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
    // Both sides must be positive: wxDefaultSize, or a partial size such as (32, -1), falls back
    // to the natural size.
    if (size.x > 0 && size.y > 0)
        return size;
    return wxSize(entry.width, entry.height);
}

double topWindowScale()
{
    const wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const double scale = top ? top->GetDPIScaleFactor() : 1.0;
    // A scale below 1 is raised to 1, so a bitmap is never rendered with fewer pixels than its
    // logical size.
    return scale > 1.0 ? scale : 1.0;
}

// Pictures rendered on the GUI thread are kept: the same button picture
// appears on several pages and every window takes the same frame icons, and
// rendering an SVG again costs more than keeping its pixels. The cache goes
// with the toolkit when the program ends.
struct RenderedKey {
    const CordaArtData::Entry* entry;
    int width;
    int height;
    double scale;
    bool operator<(const RenderedKey& other) const
    {
        // Keys are ordered field by field, entry pointer first. The scale is compared exactly, so
        // 1.5 and 1.50001 are kept as separate renderings.
        return std::tie(entry, width, height, scale) < std::tie(other.entry, other.width, other.height, other.scale);
    }
};

std::map<RenderedKey, wxBitmap>& renderedBitmaps()
{
    static std::map<RenderedKey, wxBitmap> cache;
    return cache;
}

std::map<const CordaArtData::Entry*, wxIconBundle>& renderedIcons()
{
    static std::map<const CordaArtData::Entry*, wxIconBundle> cache;
    return cache;
}

class RenderedArtModule : public wxModule {
public:
    bool OnInit() override { return true; }
    // Emptying the maps at toolkit shutdown releases the kept bitmaps and icons before static
    // destruction.
    void OnExit() override
    {
        renderedBitmaps().clear();
        renderedIcons().clear();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(RenderedArtModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(RenderedArtModule, wxModule);

wxBitmap renderBitmap(const CordaArtData::Entry& entry, const wxSize& logical, double scale)
{
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(entry.svg, logical);
    // At scale 1 the bitmap has the logical size. At 1.5, a 32 by 32 picture is rendered as 48 by
    // 48 pixels and marked with scale 1.5, so it still lays out as 32 by 32.
    if (scale == 1.0)
        return bundle.GetBitmap(logical);
    wxBitmap bitmap = bundle.GetBitmap(logical * scale);
    bitmap.SetScaleFactor(scale);
    return bitmap;
}

wxIconBundle renderIcons(const CordaArtData::Entry& entry)
{
    wxIconBundle icons;
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(entry.svg, wxSize(entry.width, entry.height));
    // Seven square renderings from the same SVG, from which the toolkit picks the size it needs.
    for (int side : { 16, 24, 32, 48, 64, 128, 256 }) {
        wxIcon icon;
        icon.CopyFromBitmap(bundle.GetBitmap(wxSize(side, side)));
        icons.AddIcon(icon);
    }
    return icons;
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
    const double scale = topWindowScale();
    // Worker threads bypass the caches, which have no lock.
    if (!wxThread::IsMain())
        return renderBitmap(*entry, logical, scale);
    // operator[] inserts an empty bitmap on the first request for this key. IsOk is false on it,
    // so it is rendered once and stored in place.
    wxBitmap& kept = renderedBitmaps()[RenderedKey{entry, logical.x, logical.y, scale}];
    if (!kept.IsOk())
        kept = renderBitmap(*entry, logical, scale);
    return kept;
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
    const CordaArtData::Entry* entry = findOrWarn(name);
    if (!entry)
        return wxIconBundle();
    if (!wxThread::IsMain())
        return renderIcons(*entry);
    wxIconBundle& kept = renderedIcons()[entry];
    // An empty bundle marks an entry whose icons have not been rendered yet.
    if (kept.IsEmpty())
        kept = renderIcons(*entry);
    return kept;
}

bool Has(const wxString& name)
{
    // Has and DefaultSize look the name up without logging a warning.
    return findEntry(name) != nullptr;
}

wxSize DefaultSize(const wxString& name)
{
    const CordaArtData::Entry* entry = findEntry(name);
    return entry ? wxSize(entry->width, entry->height) : wxDefaultSize;
}

} // namespace CordaArt
