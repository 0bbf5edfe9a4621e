#pragma once
// A printout set up on a memory context as the print preview sets it up:
// page size in pixels and millimetres, screen and printer resolutions; then
// prepared. For drawing its pages into bitmaps (tests, screenshots).
#include <wx/dcmemory.h>
#include <wx/print.h>

inline void PreparePrintoutOn(wxPrintout& printout, wxMemoryDC& dc, int widthPx, int heightPx, int widthMm,
                              int heightMm, int dpi)
{
    printout.SetDC(&dc);
    printout.SetPageSizePixels(widthPx, heightPx);
    printout.SetPageSizeMM(widthMm, heightMm);
    printout.SetPaperRectPixels(wxRect(0, 0, widthPx, heightPx));
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(dpi, dpi);
    printout.OnPreparePrinting();
}
