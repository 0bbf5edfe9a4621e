#pragma once
// The words the exports give Corda ZOR's signal findings (SignalFindings),
// translated into the language of the installation: the notice that they are
// derived data, why a detector found nothing, a compression series and the
// pauses around a shock. Numbers are written with a decimal point whatever the
// language, as everywhere in the exports: seconds with one decimal (whole
// seconds from 100 s on), rates as whole numbers per minute.

#include "SignalFindings.h"

#include <wx/string.h>

namespace FindingsText {

// SignalFindings::sourceNotice(), translated.
wxString Notice();
// "Compressions: not assessable: ..." for a detector without results.
wxString CompressionsMissing(SignalFindings::Reason reason);
wxString BeatsMissing(SignalFindings::Reason reason);
// When the detector ran and found no compression (no beat) at all.
wxString NoCompressions();
wxString NoBeats();
// "Compressions: 34, median 112/min"
wxString Series(const SignalFindings::Series& series);
// "Pause pre 5.2 s post 3.1 s peri 8.3 s", or the side there is.
wxString Pauses(const SignalFindings::ShockPauses& shock);
// "5.2 s" for a length in samples.
wxString Seconds(int samples);

} // namespace FindingsText
