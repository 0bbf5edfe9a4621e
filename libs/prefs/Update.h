#pragma once
// The start-up check for a newer published version of the program.
//
// The maker's update information page (an HTML page, its address an
// installation setting) carries the newest version in a hidden input field:
//
//   <input id="CordaVersion" type="hidden" value="1.4.0&#038;" />
//   '---------------- begin marker, 46 characters -----'
//                                                    '-- end marker, 10 --'
//
// The published version is the text between the two markers (all the rest of
// the page when the end marker is missing). A version has the form digit,
// separator, digit, separator, digit ("1.3.0"); its value is
// first * 10000 + second * 100 + third.
//
// The page is fetched with a plain HTTP/1.0 GET on the calling thread, the
// address parsed by wxURL, the connection a blocking wxSocketClient. Each
// network wait ends after CONNECT_TIMEOUT_SECONDS, the whole exchange after
// TOTAL_TIMEOUT_MS; the answer's head may have at most 16 KiB, its body
// MAX_PAGE_BYTES. Only a direct 200 answer counts: redirects, errors, an
// overlong or unfinished answer, a missing marker or a malformed version all
// mean "no newer version". Name lookup of the page's host is left to the
// system resolver and is not covered by these limits.

#include <wx/string.h>

class Update {
public:
    static constexpr long CONNECT_TIMEOUT_SECONDS = 3;
    static constexpr long TOTAL_TIMEOUT_MS = 5000;
    static constexpr size_t MAX_PAGE_BYTES = 256 * 1024;

    static const char* const BEGIN_MARKER;
    static const char* const END_MARKER;

    // The program's own version, "1.3.0".
    static wxString GetOwnVersion();

    // True when the update information page of the installation settings
    // names a higher version than ownVersion.
    static bool CheckForUpdate(const wxString& ownVersion);
    // The same against the page at address (http only).
    static bool CheckForUpdateAt(const wxString& address, const wxString& ownVersion);

    // The published version in a page, or empty when the page has no begin marker.
    static wxString FindPublishedVersion(const std::string& page);

    // True when version second is higher than version first. A text shorter
    // than five characters or without digits at positions 0, 2 and 4 is never
    // higher, and nothing is higher than it.
    static bool IsVersionHigher(const wxString& first, const wxString& second);

    // Reads the body of an HTTP page into page within the limits above; false
    // on any failure. Exposed for the tests of those limits.
    static bool FetchPage(const wxString& address, std::string& page);
};
