/*
 * Decides whether the update page names a newer version than the running program. CheckForUpdate
 * takes the page address from the installation settings. FetchPage runs an UpdateCheck to its end,
 * FindPublishedVersion cuts out the text between the two markers, and IsVersionHigher compares
 * both versions as numbers.
 */
#include "Update.h"

#include "InstallationSettings.h"
#include "UpdateCheck.h"

#include <string>

const char* const Update::BEGIN_MARKER = "<input id=\"CordaVersion\" type=\"hidden\" value=\"";
const char* const Update::END_MARKER = "&#038;\" />";

namespace {

constexpr int VERSION_MAJOR = 1;
constexpr int VERSION_MINOR = 3;
constexpr int VERSION_RELEASE = 0;

// The value of a version text, or -1 when it does not have the one-digit form.
long VersionValue(const wxString& version)
{
    if (version.length() < 5)
        return -1;
    long value = 0;
    // Only the characters at positions 0, 2 and 4 count; the separators are not checked. For
    // example, "1.3.0" gives (1 * 100 + 3) * 100 + 0 = 10300.
    for (size_t pos : {0, 2, 4}) {
        wxUniChar c = version[pos];
        if (c < '0' || c > '9')
            return -1;
        value = value * 100 + (c.GetValue() - '0');
    }
    return value;
}

} // namespace

wxString Update::GetOwnVersion()
{
    return wxString::Format("%d.%d.%d", VERSION_MAJOR, VERSION_MINOR, VERSION_RELEASE);
}

bool Update::IsVersionHigher(const wxString& first, const wxString& second)
{
    long a = VersionValue(first);
    long b = VersionValue(second);
    return a >= 0 && b >= 0 && b > a;
}

wxString Update::FindPublishedVersion(const std::string& page)
{
    size_t begin = page.find(BEGIN_MARKER);
    if (begin == std::string::npos)
        return wxString();
    begin += std::char_traits<char>::length(BEGIN_MARKER);
    size_t end = page.find(END_MARKER, begin);
    std::string version = page.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // Each byte becomes one character, so the ASCII digits of a page in any encoding survive.
    return wxString::From8BitData(version.data(), version.size());
}

bool Update::FetchPage(const wxString& address, std::string& page, const wxString& caFile)
{
    page.clear();
    UpdateCheck check;
    if (!check.Start(address, caFile))
        return false;
    // The check ends by itself within TOTAL_TIMEOUT_MS.
    while (!check.Poll(POLL_WAIT_MS)) {
    }
    if (!check.Succeeded())
        return false;
    page = check.Page();
    return true;
}

bool Update::NamesNewerVersion(const std::string& page, const wxString& ownVersion)
{
    if (page.find(BEGIN_MARKER) == std::string::npos)
        return false;
    return IsVersionHigher(ownVersion, FindPublishedVersion(page));
}

bool Update::CheckForUpdateAt(const wxString& address, const wxString& ownVersion, const wxString& caFile)
{
    std::string page;
    return FetchPage(address, page, caFile) && NamesNewerVersion(page, ownVersion);
}

bool Update::CheckForUpdate(const wxString& ownVersion)
{
    InstallationSettings settings;
    // An installation with no update page never touches the network.
    if (settings.GetUpdatePage().empty())
        return false;
    return CheckForUpdateAt(settings.GetUpdatePage(), ownVersion);
}
