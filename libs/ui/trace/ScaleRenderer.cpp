#include "ScaleRenderer.h"

#include "ShownTime.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/intl.h>

namespace {
constexpr int Gutter = 15;

wxFont scaleFont(float fontScale, int points)
{
    const int size = static_cast<int>(fontScale * points);
    return wxFont(wxFontInfo(size > 0 ? size : 1).Family(wxFONTFAMILY_DEFAULT));
}
} // namespace

ScaleRenderer::ScaleRenderer()
{
    for (int i = 0; i < NO_LABELS; ++i)
        values.Add(ShownTime::Decimal(2.5 - 0.5 * i, 1));
}

void ScaleRenderer::Draw(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const
{
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(wxPen(*wxRED, 1));

    const int W0 = size.x;
    const int H = size.y - 2 * Gutter;
    // The tick lengths follow the font the context holds on entry.
    const int charW = dc.GetCharWidth();
    const int xLarge = W0 - 2 * charW;
    const int xSmall = W0 - charW;

    dc.SetFont(scaleFont(fontScale, 7));
    wxCoord wN = 0, hN = 0, wM = 0, hM = 0;
    dc.GetTextExtent("-8.8", &wN, &hN);
    dc.GetTextExtent("-", &wM, &hM);
    const int xText = xLarge - wN - charW / 2;
    const int yOff = hN / 2;

    for (int i = 0; i < NO_LABELS; ++i) {
        const int y = (i * H) / NO_GAPS + Gutter;
        dc.DrawLine(i % 2 == 0 ? xSmall : xLarge, y, W0, y);
        // Positive labels move right by a minus sign's width so the digits line up.
        dc.DrawText(values[i], i > 5 ? xText : xText + wM, y - yOff);
    }

    if (!isPrinting) {
        dc.SetFont(scaleFont(fontScale, 6));
        dc.SetTextForeground(*wxRED);
        // TRANSLATORS: unit of the amplitude scale beside the ECG strips
        dc.DrawText(_("mV"), xText + 4, 1);
    }
}
