#pragma once
// Whether the record cache may be changed in this run. A cache whose files
// exist but could not be read at start-up stays read-only, so that they are
// never replaced by an empty list; saving and deleting records then refuse at
// once and tell the user why.

#include <wx/string.h>

class IncidentCacheReader;

namespace RecordCacheAccess {

bool isReadOnly(const IncidentCacheReader& cache);
// For the user: which files could not be read and that no record can be saved
// or deleted in this run. Empty when the cache can be changed.
wxString readOnlyMessage(const IncidentCacheReader& cache);

} // namespace RecordCacheAccess
