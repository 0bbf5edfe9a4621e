#pragma once
// GTK's "Print to File" printer in the print settings: the name the PDF is
// offered under, or a whole preset (printer, PDF, file) that the print dialog
// opens with.

#include <wx/string.h>

class wxPrintData;

namespace PrintToFile {

// The file name (without folder and extension) "Print to File" offers.
void setDefaultName(wxPrintData& data, const wxString& baseName);
wxString defaultName(wxPrintData& data);
// Preselects "Print to File" writing a PDF to pdfPath, for print data and every
// copy sharing its settings. False when the toolkit does not print through GTK.
bool setUp(wxPrintData& data, const wxString& pdfPath);

} // namespace PrintToFile
