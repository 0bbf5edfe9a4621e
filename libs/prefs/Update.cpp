#include "Update.h"

#include "InstallationSettings.h"

#include <algorithm>
#include <string>

#include <wx/sckaddr.h>
#include <wx/socket.h>
#include <wx/time.h>
#include <wx/url.h>

const char* const Update::BEGIN_MARKER = "<input id=\"CordaVersion\" type=\"hidden\" value=\"";
const char* const Update::END_MARKER = "&#038;\" />";

namespace {

// The parts of an HTTP/1.0 answer the check needs, fed as bytes arrive:
//   status line   "HTTP/1.x 200 reason" CR LF
//   header lines  "Name: value" CR LF ..., at most MAX_HEAD bytes in all
//   empty line    CR LF
//   body          Content-Length bytes, or up to the close of the connection
struct HttpReply {
    static constexpr size_t MAX_HEAD = 16 * 1024;
    std::string head;
    std::string body;
    bool inBody = false;
    int status = 0;
    long long length = -1; // Content-Length, -1 when absent

    // False as soon as the answer is malformed or too large.
    bool Feed(const char* data, size_t size)
    {
        if (!inBody) {
            head.append(data, size);
            size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos)
                return head.size() <= MAX_HEAD;
            if (end > MAX_HEAD || !ParseHead(head.substr(0, end + 2)))
                return false;
            inBody = true;
            std::string rest = head.substr(end + 4);
            head.clear();
            return AddBody(rest.data(), rest.size());
        }
        return AddBody(data, size);
    }
    // True when a Content-Length was given and all of it has arrived.
    bool Complete() const { return inBody && length >= 0 && static_cast<long long>(body.size()) >= length; }
    // True when the connection's end ends the answer properly.
    bool Closed() const { return inBody && length < 0; }

private:
    bool AddBody(const char* data, size_t size)
    {
        if (body.size() + size > Update::MAX_PAGE_BYTES)
            return false;
        body.append(data, size);
        return length < 0 || static_cast<long long>(body.size()) <= length;
    }
    bool ParseHead(const std::string& text)
    {
        // Status line: "HTTP/" digit "." digit SP three digits.
        if (text.size() < 12 || text.compare(0, 5, "HTTP/") != 0 || text[8] != ' ')
            return false;
        for (size_t i = 9; i < 12; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            status = status * 10 + (text[i] - '0');
        }
        size_t pos = text.find("\r\n");
        while (pos != std::string::npos && pos + 2 < text.size()) {
            size_t next = text.find("\r\n", pos + 2);
            std::string line = text.substr(pos + 2, next - pos - 2);
            pos = next;
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            wxString name = wxString::FromAscii(line.substr(0, colon).c_str()).Trim().Trim(false);
            if (name.CmpNoCase("Content-Length") != 0)
                continue;
            wxString value = wxString::FromAscii(line.substr(colon + 1).c_str()).Trim().Trim(false);
            wxLongLong_t number;
            if (!value.ToLongLong(&number) || number < 0)
                return false;
            if (number > static_cast<wxLongLong_t>(Update::MAX_PAGE_BYTES))
                return false;
            length = number;
        }
        return true;
    }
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

bool Update::FetchPage(const wxString& address, std::string& page)
{
    page.clear();
    wxURL url(address);
    if (url.GetError() != wxURL_NOERR || url.GetScheme().Lower() != "http" || url.GetServer().empty())
        return false;
    unsigned long port = 80;
    if (!url.GetPort().empty() && (!url.GetPort().ToULong(&port) || port == 0 || port > 65535))
        return false;
    wxString path = url.GetPath();
    if (path.empty())
        path = "/";
    if (url.HasQuery())
        path += "?" + url.GetQuery();

    const wxLongLong deadline = wxGetLocalTimeMillis() + TOTAL_TIMEOUT_MS;
    wxIPV4address server;
    if (!server.Hostname(url.GetServer()) || !server.Service(static_cast<unsigned short>(port)))
        return false;
    wxSocketClient socket(wxSOCKET_BLOCK); // nothing else may run meanwhile
    socket.SetTimeout(CONNECT_TIMEOUT_SECONDS);
    if (!socket.Connect(server, true))
        return false;

    std::string host = url.GetServer().ToStdString();
    if (!url.GetPort().empty())
        host += ":" + url.GetPort().ToStdString();
    const std::string request = "GET " + path.ToStdString() + " HTTP/1.0\r\nHost: " + host +
                                "\r\nUser-Agent: CordaZOR/" + GetOwnVersion().ToStdString() +
                                "\r\nConnection: close\r\n\r\n";
    socket.Write(request.data(), request.size());
    if (socket.Error() || socket.LastCount() != request.size())
        return false;

    HttpReply reply;
    char buffer[4096];
    while (!reply.Complete()) {
        wxLongLong left = deadline - wxGetLocalTimeMillis();
        if (left <= 0)
            return false;
        long wait = std::min<long>(left.ToLong(), CONNECT_TIMEOUT_SECONDS * 1000);
        if (!socket.WaitForRead(wait / 1000, wait % 1000))
            return false; // time-out or error
        socket.Read(buffer, sizeof buffer);
        size_t got = socket.LastCount();
        if (got == 0) {
            if (socket.Error() && socket.LastError() != wxSOCKET_NOERROR)
                return false;
            if (!reply.Closed())
                return false;
            break;
        }
        if (!reply.Feed(buffer, got))
            return false;
    }
    if (reply.status != 200)
        return false;
    page.swap(reply.body);
    return true;
}

bool Update::CheckForUpdateAt(const wxString& address, const wxString& ownVersion)
{
    std::string page;
    if (!FetchPage(address, page))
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
