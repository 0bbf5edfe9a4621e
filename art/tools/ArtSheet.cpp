// Contact sheet of every picture built into the program, rendered the way the
// program renders them (through the art provider), with its name below it.
// Usage: xvfb-run corda_art_sheet <output.png> [scale]
#include "CordaArtData.h"
#include "CordaArtProvider.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
class SheetApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(SheetApp);

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.png> [scale]\n", argv[0]);
        return 2;
    }
    // The scale multiplies the cell width and every picture's size. Without a second argument it
    // is 1.
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 1;
    wxInitAllImageHandlers();

    const int columns = 8;
    const int cellW = static_cast<int>(200 * scale);
    int cellH = 0;
    // The row height is the tallest scaled picture plus 24 pixels for its label. For example, a
    // height of 64 at scale 2 gives 152.
    for (std::size_t i = 0; i < CordaArtData::entryCount; ++i)
        cellH = std::max(cellH, static_cast<int>(CordaArtData::entries[i].height * scale) + 24);
    const int count = static_cast<int>(CordaArtData::entryCount);
    // This is a ceiling division, so a partly filled last row still gets drawn: 20 entries over 8
    // columns make 3 rows.
    const int rows = (count + columns - 1) / columns;

    wxBitmap sheet(columns * cellW, rows * cellH, 24);
    {
        wxMemoryDC dc(sheet);
        dc.SetBackground(wxBrush(wxColour(236, 238, 240)));
        dc.Clear();
        dc.SetFont(wxFont(wxFontInfo(8)));
        for (int i = 0; i < count; ++i) {
            const CordaArtData::Entry& e = CordaArtData::entries[i];
            const wxSize size(static_cast<int>(e.width * scale), static_cast<int>(e.height * scale));
            const int x = (i % columns) * cellW;
            const int y = (i / columns) * cellH;
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.SetPen(*wxTRANSPARENT_PEN);
            // The white card is inset 4 pixels on each side, leaving a grey border between cells.
            dc.DrawRectangle(x + 4, y + 4, cellW - 8, cellH - 8);
            const wxBitmap bmp = CordaArt::GetBundle(e.name, size).GetBitmap(size);
            // The picture is centred across the cell, 6 pixels below its top, and drawn with its
            // mask so transparent parts show the card.
            dc.DrawBitmap(bmp, x + (cellW - size.x) / 2, y + 6, true);
            dc.SetTextForeground(*wxBLACK);
            // The label sits 20 pixels above the cell's bottom, inside the 24 pixels reserved for
            // it.
            dc.DrawText(wxString::Format("%s %dx%d", e.name, e.width, e.height), x + 8, y + cellH - 20);
        }
    }
    // Exits with 1 when the PNG cannot be written, or with 0 when it can.
    return sheet.ConvertToImage().SaveFile(argv[1], wxBITMAP_TYPE_PNG) ? 0 : 1;
}
