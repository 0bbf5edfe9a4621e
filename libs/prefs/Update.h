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
// The page is fetched with libcurl (UpdateCheck, which the GUI runs from a
// timer; the functions here wait for it), over http or https only (also for
// redirects, at most MAX_REDIRECTS of them). Name lookup and connection end
// after CONNECT_TIMEOUT_MS, the whole exchange after TOTAL_TIMEOUT_MS,
// whatever the resolver or the server does; the answer's head may have at
// most MAX_HEAD_BYTES, its body MAX_PAGE_BYTES. Certificates are verified
// against the system's trusted authorities, and the usual proxy variables
// (http_proxy, https_proxy, no_proxy) are followed. Only a final 200 answer
// counts: errors, an overlong or unfinished answer, a missing marker or a
// malformed version all mean "no newer version".

#include <cstddef>
#include <string>

#include <wx/string.h>

class Update {
public:
    static constexpr long CONNECT_TIMEOUT_MS = 3000;
    static constexpr long TOTAL_TIMEOUT_MS = 5000;
    static constexpr long MAX_REDIRECTS = 3;
    static constexpr size_t MAX_HEAD_BYTES = 16 * 1024;
    static constexpr size_t MAX_PAGE_BYTES = 256 * 1024;
    // The functions that wait for the page look at the network this often.
    static constexpr int POLL_WAIT_MS = 100;

    static const char* const BEGIN_MARKER;
    static const char* const END_MARKER;

    // The program's own version, "1.3.0".
    static wxString GetOwnVersion();

    // True when the update information page of the installation settings
    // names a higher version than ownVersion.
    static bool CheckForUpdate(const wxString& ownVersion);
    // The same against the page at address. caFile, when given, names the
    // certificates trusted in place of the system's (for tests).
    static bool CheckForUpdateAt(const wxString& address, const wxString& ownVersion,
                                 const wxString& caFile = wxString());

    // True when a fetched page names a higher version than ownVersion.
    static bool NamesNewerVersion(const std::string& page, const wxString& ownVersion);

    // The published version in a page, or empty when the page has no begin marker.
    static wxString FindPublishedVersion(const std::string& page);

    // True when version second is higher than version first. A text shorter
    // than five characters or without digits at positions 0, 2 and 4 is never
    // higher, and nothing is higher than it.
    static bool IsVersionHigher(const wxString& first, const wxString& second);

    // Reads the body of a page into page within the limits above, waiting
    // for it; false on any failure. Exposed for the tests of those limits.
    static bool FetchPage(const wxString& address, std::string& page, const wxString& caFile = wxString());
};
