#pragma once
// Instants given by their UTC clock fields, as the PAD's clock keeps them.
//
// A wxDateTime built from fields (wxDateTime(day, month, year, ...)) reads them
// as local time; in a zone with daylight saving a UTC time that falls into the
// skipped hour is then moved by an hour, and one in the repeated hour may be
// taken for the wrong instant. These helpers never go through local time.

#include <wx/datetime.h>
#include <wx/string.h>

namespace UtcTime {

// The instant whose UTC fields are these (month 1-12); invalid when the
// fields are no date or time (month 13, 30 February, hour 24, ...).
wxDateTime FromFields(int year, int month, int day, int hour, int minute, int second);

// The instant's UTC fields formatted with strftime (e.g. "%d%m%y%H%M%S");
// empty for an invalid or unrepresentable time.
wxString Format(const wxDateTime& time, const char* format);

} // namespace UtcTime
