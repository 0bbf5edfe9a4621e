#include "Update.h"

#include "InstallationSettings.h"

#include <memory>
#include <string>

#include <curl/curl.h>

const char* const Update::BEGIN_MARKER = "<input id=\"CordaVersion\" type=\"hidden\" value=\"";
const char* const Update::END_MARKER = "&#038;\" />";

namespace {

// What the transfer collects, with the bounds it enforces: a callback that
// takes fewer bytes than offered makes libcurl end the transfer with an error.
struct Transfer {
    std::string body;
    size_t headBytes = 0;

    static size_t OnBody(char* data, size_t, size_t size, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        if (self->body.size() + size > Update::MAX_PAGE_BYTES)
            return 0;
        self->body.append(data, size);
        return size;
    }
    static size_t OnHeader(char* data, size_t, size_t size, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        // Each answer of a redirect chain has its own head.
        if (size >= 5 && std::char_traits<char>::compare(data, "HTTP/", 5) == 0)
            self->headBytes = 0;
        self->headBytes += size;
        return self->headBytes > Update::MAX_HEAD_BYTES ? 0 : size;
    }
};

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

constexpr int VERSION_MAJOR = 1;
constexpr int VERSION_MINOR = 3;
constexpr int VERSION_RELEASE = 0;

// The value of a version text, or -1 when it does not have the one-digit form.
long VersionValue(const wxString& version)
{
    if (version.length() < 5)
        return -1;
    long value = 0;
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
    return wxString::From8BitData(version.data(), version.size());
}

bool Update::FetchPage(const wxString& address, std::string& page, const wxString& caFile)
{
    page.clear();
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready || address.empty())
        return false;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return false;
    CURL* c = curl.get();
    Transfer transfer;
    const std::string url = address.ToStdString(wxConvUTF8);
    const std::string agent = "CordaZOR/" + GetOwnVersion().ToStdString();
    const std::string trusted = caFile.ToStdString(wxConvUTF8);
    bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_MAXREDIRS, MAX_REDIRECTS) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TOTAL_TIMEOUT_MS) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MAX_PAGE_BYTES)) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup still running when time is up is abandoned rather than
    // waited for: the resolver thread is left to finish on its own.
    ok = ok && curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
#endif
    if (ok && !trusted.empty())
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, trusted.c_str()) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    if (!ok || curl_easy_perform(c) != CURLE_OK)
        return false;
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        return false;
    page.swap(transfer.body);
    return true;
}

bool Update::CheckForUpdateAt(const wxString& address, const wxString& ownVersion, const wxString& caFile)
{
    std::string page;
    if (!FetchPage(address, page, caFile))
        return false;
    if (page.find(BEGIN_MARKER) == std::string::npos)
        return false;
    return IsVersionHigher(ownVersion, FindPublishedVersion(page));
}

bool Update::CheckForUpdate(const wxString& ownVersion)
{
    InstallationSettings settings;
    if (settings.GetUpdatePage().empty())
        return false;
    return CheckForUpdateAt(settings.GetUpdatePage(), ownVersion);
}
