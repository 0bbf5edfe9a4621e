/*
 * Renders chosen pages of a TracePrintout into a 24-bit bitmap through a memory DC and writes each
 * page to a PNG. The strips page is the one after the event pages: with 2 event pages it is page
 * 3.
 */
#include "PrintoutShots.h"

#include "PrintoutOnBitmap.h"
#include "TraceDlg.h"
#include "TracePrintout.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace Shots {

bool printout(TraceDlg& trace, const wxString& dir)
{
    const int width = 827, height = 1169;
    TracePrintout printout(&trace, &trace.getIncident(), trace.printLine(), trace.printoutTitle());
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    PreparePrintoutOn(printout, dc, width, height, 210, 297, 100);
    bool ok = true;
    const struct {
        int page;
        const char* name;
    } pages[] = {{1, "printout-page1"}, {printout.getEventPageCount() + 1, "printout-strips"}};
    for (const auto& p : pages) {
        dc.SelectObject(bitmap);
        dc.SetDeviceOrigin(0, 0);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ok = printout.OnPrintPage(p.page) && ok;
        // The bitmap is deselected before ConvertToImage, then reselected and cleared to white at
        // the top of the next pass.
        dc.SelectObject(wxNullBitmap);
        ok = bitmap.ConvertToImage().SaveFile(wxFileName(dir, p.name, "png").GetFullPath(), wxBITMAP_TYPE_PNG) && ok;
    }
    return ok;
}

} // namespace Shots
