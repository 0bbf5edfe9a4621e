// The version comparison and the update check against a real HTTP server on
// the loopback interface.
#include "TestWorkDir.h"
#include "Update.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <wx/init.h>

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers every connection with
// the same bytes: at once, trickling out one per second, or at once but then
// holding the connection open without closing it.
enum class Pace { Send, Trickle, Hold };

class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply, Pace pace = Pace::Send)
        : m_reply(std::move(reply)), m_pace(pace)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(m_listen, 8) == 0 &&
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    wxString Address(const char* path = "/system-updates/") const
    {
        return wxString::Format("http://127.0.0.1:%d%s", m_port, path);
    }
    int port() const { return m_port; }

private:
    void Run()
    {
        while (!m_stop) {
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            char request[4096];
            ::recv(client, request, sizeof request, 0);
            if (m_pace == Pace::Trickle) {
                for (size_t i = 0; i < m_reply.size() && !m_stop; ++i) {
                    ::send(client, &m_reply[i], 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                }
            } else {
                for (size_t sent = 0; sent < m_reply.size();) {
                    ssize_t n = ::send(client, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<size_t>(n);
                }
                while (m_pace == Pace::Hold && !m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::close(client);
        }
    }

    std::string m_reply;
    Pace m_pace;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string Http200(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string Page(const std::string& field)
{
    return "<html><body><h1>System updates</h1>\n<form>" + field + "</form></body></html>\n";
}

class UpdateTest : public ::testing::Test {
protected:
    wxInitializer m_init;
};

} // namespace

TEST(UpdateVersionTest, OwnVersion)
{
    EXPECT_EQ(Update::GetOwnVersion(), "1.3.0");
}

TEST(UpdateVersionTest, ComparisonTable)
{
    struct Case { const char* published; bool higher; };
    const Case cases[] = {
        // The published version against our own 1.3.0.
        {"1.3.1", true}, {"1.3.0", false}, {"1.2.9", false}, {"2.0.0", true}, {"1.4.0", true},
        {"0.9.9", false}, {"9.9.9", true},
        // Any separator and any trailing text: only positions 0, 2 and 4 count.
        {"1-3-1", true}, {"1.3.1beta", true}, {"1.3.0.9", false},
        // Too short: never higher, whatever follows in memory.
        {"", false}, {"2", false}, {"2.0", false}, {"2.0.", false},
        // Not digits at positions 0, 2 and 4.
        {"a.0.0", false}, {"2.x.0", false}, {"2.0.:", false}, {"10.0.0", false}, {" 2.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Update::IsVersionHigher("1.3.0", c.published), c.higher) << c.published;
    // A malformed own version never sees anything as higher.
    EXPECT_FALSE(Update::IsVersionHigher("1.3", "9.9.9"));
}

TEST(UpdateVersionTest, PublishedVersionBetweenTheMarkers)
{
    struct Case { std::string page; const char* version; };
    const std::string begin = Update::BEGIN_MARKER;
    const std::string end = Update::END_MARKER;
    const Case cases[] = {
        {Page(begin + "1.4.0" + end), "1.4.0"},
        // Without the end marker the rest of the page is the version.
        {begin + "1.4.0", "1.4.0"},
        // The first begin marker counts.
        {begin + "1.3.1" + end + begin + "9.9.9" + end, "1.3.1"},
        // No begin marker at all, or a damaged one.
        {Page("<input id=\"CordaVersion\" type=\"text\" value=\"9.9.9&#038;\" />"), ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Update::FindPublishedVersion(c.page), c.version) << c.page;
}

TEST_F(UpdateTest, PagesFromTheServer)
{
    const std::string field = std::string(Update::BEGIN_MARKER);
    struct Case { std::string reply; bool newer; const char* what; };
    const Case cases[] = {
        // Well-formed pages.
        {Http200(Page(field + "1.4.0" + Update::END_MARKER)), true, "newer"},
        {Http200(Page(field + "1.3.0" + Update::END_MARKER)), false, "same"},
        {Http200(Page(field + "1.2.9" + Update::END_MARKER)), false, "older"},
        // Without the end marker the tail of the page is not a version.
        {Http200(Page(field + "1.4.0")), true, "no end marker, version first"},
        {Http200(field + "1.4"), false, "no end marker, short"},
        // Malformed pages.
        {Http200(Page("no field here")), false, "no marker"},
        {Http200(Page(field + "x.y.z" + Update::END_MARKER)), false, "non-digits"},
        {Http200(Page(field + "2.0" + Update::END_MARKER)), false, "short version"},
        {"\x01\xff garbage \r\n\r\n" + field + "9.9.9", false, "garbage instead of HTTP"},
        {"", false, "connection closed without an answer"},
        // Answers other than 200, a redirect to itself included.
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, "not found"},
        {"HTTP/1.0 302 Found\r\nLocation: /system-updates/\r\nContent-Length: 0\r\n\r\n", false,
         "redirect loop"},
        // A body beyond the bound, with a newer version after it.
        {Http200(std::string(Update::MAX_PAGE_BYTES, ' ') + field + "9.9.9" + Update::END_MARKER), false,
         "huge body"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.reply);
        EXPECT_EQ(Update::CheckForUpdateAt(server.Address(), "1.3.0"), c.newer) << c.what;
    }
}

TEST_F(UpdateTest, SlowServerIsAbandonedWithinTheTimeOut)
{
    const std::string page = Http200(Page(std::string(Update::BEGIN_MARKER) + "9.9.9"));
    // The answer trickles out one byte a second; the headers never end; the
    // whole answer comes but the connection is never closed. CTest's time-out
    // catches a check that would hang.
    const std::pair<std::string, Pace> cases[] = {
        {page, Pace::Trickle},
        {"HTTP/1.0 200 OK\r\n", Pace::Hold},
        {"HTTP/1.0 200 OK\r\n\r\n" + page.substr(page.find("<html>")), Pace::Hold},
    };
    for (const auto& [reply, pace] : cases) {
        LoopbackServer server(reply, pace);
        EXPECT_FALSE(Update::CheckForUpdateAt(server.Address(), "1.3.0")) << reply;
    }
}

TEST_F(UpdateTest, UnreachableOrInvalidAddresses)
{
    int freePort;
    {
        LoopbackServer gone("");
        freePort = gone.port();
    }
    const wxString addresses[] = {
        wxString::Format("http://127.0.0.1:%d/", freePort), // server down
        "", "not an address", "ftp://127.0.0.1/page", "http:///nohost", "http://127.0.0.1:99999/",
    };
    for (const wxString& address : addresses)
        EXPECT_FALSE(Update::CheckForUpdateAt(address, "1.3.0")) << address;
}

TEST_F(UpdateTest, AddressComesFromTheInstallationSettings)
{
    LoopbackServer server(Http200(Page(std::string(Update::BEGIN_MARKER) + "1.3.1" + Update::END_MARKER)));
    TestWorkDir dir(false);
    EXPECT_FALSE(Update::CheckForUpdate("1.3.0")); // no settings file: no check
    ASSERT_TRUE(dir.write("Settings/installation.ini",
                          "[Addresses]\nUpdateInformationPage=" + server.Address().ToStdString() + "\n"));
    EXPECT_TRUE(Update::CheckForUpdate("1.3.0"));
    EXPECT_FALSE(Update::CheckForUpdate("1.3.1"));
}
