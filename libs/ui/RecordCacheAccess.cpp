/*
 * Answers, for any IncidentCacheReader, whether its cache is read-only and what the user is told
 * about it. Because readOnlyMessage asks isReadOnly first, a writable cache gives an empty
 * message.
 */
#include "RecordCacheAccess.h"

#include "IncidentCacheReader.h"

#include <wx/intl.h>

namespace {

// The cache tells through isReadOnly() and readOnlyMessage(); one that has no
// such state can always be changed.
template <class Cache>
auto askReadOnly(const Cache& cache, int) -> decltype(cache.isReadOnly())
{
    return cache.isReadOnly();
}
// This overload is chosen only when the int overload above drops out because the cache has no
// isReadOnly(). The callers pass 0, an int, so the other overload wins whenever it compiles.
template <class Cache>
bool askReadOnly(const Cache&, long)
{
    return false;
}

template <class Cache>
auto askMessage(const Cache& cache, int) -> decltype(cache.readOnlyMessage())
{
    return cache.readOnlyMessage();
}
template <class Cache>
wxString askMessage(const Cache&, long)
{
    return wxString();
}

} // namespace

bool RecordCacheAccess::isReadOnly(const IncidentCacheReader& cache)
{
    return askReadOnly(cache, 0);
}

wxString RecordCacheAccess::readOnlyMessage(const IncidentCacheReader& cache)
{
    if (!isReadOnly(cache))
        return wxString();
    const wxString message = askMessage(cache, 0);
    // When the cache gives no text of its own, the fixed text is shown instead, so a read-only
    // cache never yields an empty message.
    return !message.empty() ? message
                            : _("The list of saved records could not be read when Corda ZOR started.\nNo record can "
                                "be saved or deleted until Corda ZOR is started again with it readable.");
}
