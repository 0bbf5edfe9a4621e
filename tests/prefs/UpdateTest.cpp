// The version comparison and the update check against real HTTP and HTTPS
// servers on the loopback interface, and against a name lookup that never ends.
#include "LoopbackServer.h"
#include "TestWorkDir.h"
#include "Update.h"
#include "UpdateCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <string>
#include <thread>
#include <unistd.h>

#include <wx/init.h>

namespace {

// A name lookup that never ends, as with a name server that never answers:
// libcurl's resolver thread calls getaddrinfo, which the test program
// provides itself; every other name goes to the system's resolver.
const char* const UNANSWERED_HOST = "unanswered.invalid";
std::atomic<int> g_unansweredLookups{0};

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
{
    if (node && std::strcmp(node, UNANSWERED_HOST) == 0) {
        ++g_unansweredLookups;
        for (;;)
            ::pause();
    }
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

namespace {

std::string Page(const std::string& field)
{
    return "<html><body><h1>System updates</h1>\n<form>" + field + "</form></body></html>\n";
}

// A 200 answer whose body comes in chunks of 100 bytes.
std::string Chunked(const std::string& body)
{
    std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (size_t at = 0; at < body.size(); at += 100) {
        const std::string chunk = body.substr(at, 100);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        reply += size + chunk + "\r\n";
    }
    return reply + "0\r\n\r\n";
}

std::string NewerPage()
{
    return Http200(Page(std::string(Update::BEGIN_MARKER) + "1.4.0" + Update::END_MARKER));
}

using Clock = std::chrono::steady_clock;
// Update::TOTAL_TIMEOUT_MS bounds every check; this leaves a busy machine room.
const auto GenerousBound = std::chrono::seconds(15);

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The machine's proxy settings must not send loopback requests elsewhere.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"})
            ::unsetenv(name);
    }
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
    const std::string big(Update::MAX_PAGE_BYTES, ' ');
    struct Case { std::string reply; bool newer; const char* what; };
    const Case cases[] = {
        // Well-formed pages.
        {NewerPage(), true, "newer"},
        {Http200(Page(field + "1.3.0" + Update::END_MARKER)), false, "same"},
        {Http200(Page(field + "1.2.9" + Update::END_MARKER)), false, "older"},
        {Chunked(Page(field + "1.4.0" + Update::END_MARKER)), true, "chunked"},
        // Without the end marker the tail of the page is not a version.
        {Http200(Page(field + "1.4.0")), true, "no end marker, version first"},
        {Http200(field + "1.4"), false, "no end marker, short"},
        // Malformed pages.
        {Http200(Page("no field here")), false, "no marker"},
        {Http200(Page(field + "x.y.z" + Update::END_MARKER)), false, "non-digits"},
        {Http200(Page(field + "2.0" + Update::END_MARKER)), false, "short version"},
        {"\x01\xff garbage \r\n\r\n" + field + "9.9.9", false, "garbage instead of HTTP"},
        {"", false, "connection closed without an answer"},
        // Answers other than 200, with a newer version in the body.
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, "not found"},
        {"HTTP/1.0 500 Server Error\r\n\r\n" + Page(field + "9.9.9" + Update::END_MARKER), false, "server error"},
        {"HTTP/1.0 204 No Content\r\n\r\n", false, "no content"},
        {"HTTP/1.0 302 Found\r\nLocation: /system-updates/\r\nContent-Length: 0\r\n\r\n", false,
         "redirect loop"},
        {"HTTP/1.0 302 Found\r\nLocation: ftp://127.0.0.1/\r\nContent-Length: 0\r\n\r\n", false,
         "redirect to another protocol"},
        // A body beyond the bound, with a newer version after it: announced,
        // or only found out while it arrives.
        {Http200(big + field + "9.9.9" + Update::END_MARKER), false, "huge body"},
        {"HTTP/1.0 200 OK\r\n\r\n" + big + field + "9.9.9" + Update::END_MARKER, false, "huge body, no length"},
        // A head beyond its bound.
        {"HTTP/1.0 200 OK\r\nX-Filler: " + std::string(Update::MAX_HEAD_BYTES, 'x') + "\r\n\r\n" +
             Page(field + "9.9.9" + Update::END_MARKER),
         false, "huge head"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.reply);
        EXPECT_EQ(Update::CheckForUpdateAt(server.Address(), "1.3.0"), c.newer) << c.what;
    }
}

// A moved page is followed to its new place, within a few steps.
TEST_F(UpdateTest, RedirectsAreFollowed)
{
    LoopbackServer server([](const std::string& request) {
        if (request.rfind("GET /new/ ", 0) == 0)
            return NewerPage();
        return std::string("HTTP/1.1 301 Moved Permanently\r\nLocation: /new/\r\nContent-Length: 0\r\n\r\n");
    });
    EXPECT_TRUE(Update::CheckForUpdateAt(server.Address(), "1.3.0"));
    EXPECT_EQ(server.requests().size(), 2u);
}

// An https page is read when its certificate is trusted, and only then.
TEST_F(UpdateTest, HttpsWithVerifiedCertificate)
{
    ASSERT_TRUE(TestCertificates::Get().ok) << "the openssl command could not make the test certificates";
    LoopbackServer server(NewerPage(), Pace::Send, true);
    const wxString ca = TestCertificates::Get().ca;
    EXPECT_TRUE(Update::CheckForUpdateAt(server.Address(), "1.3.0", ca));
    EXPECT_TRUE(Update::CheckForUpdateAt(
        wxString::Format("https://localhost:%d/system-updates/", server.port()), "1.3.0", ca));
    // Not signed by an authority the system trusts: refused.
    EXPECT_FALSE(Update::CheckForUpdateAt(server.Address(), "1.3.0"));
    // The same server spoken to in plain http: no answer that counts.
    EXPECT_FALSE(Update::CheckForUpdateAt(wxString::Format("http://127.0.0.1:%d/", server.port()), "1.3.0", ca));
}

// The proxy named in the environment carries the request.
TEST_F(UpdateTest, ProxyFromTheEnvironment)
{
    LoopbackServer proxy(NewerPage());
    ::setenv("http_proxy", wxString::Format("http://127.0.0.1:%d", proxy.port()).c_str(), 1);
    EXPECT_TRUE(Update::CheckForUpdateAt("http://updates.example.invalid/system-updates/", "1.3.0"));
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].rfind("GET http://updates.example.invalid/system-updates/ ", 0), 0u)
        << proxy.requests()[0];
}

TEST_F(UpdateTest, SlowServerIsAbandonedWithinTheTimeOut)
{
    const std::string page = Http200(Page(std::string(Update::BEGIN_MARKER) + "9.9.9"));
    // The answer trickles out one byte a second; the headers never end; the
    // whole answer comes but the connection is never closed; the connection
    // is accepted but never answered. Each check ends within its bound.
    const std::pair<std::string, Pace> cases[] = {
        {page, Pace::Trickle},
        {"HTTP/1.0 200 OK\r\n", Pace::Hold},
        {"HTTP/1.0 200 OK\r\n\r\n" + page.substr(page.find("<html>")), Pace::Hold},
        {page, Pace::Silent},
    };
    for (const auto& [reply, pace] : cases) {
        LoopbackServer server(reply, pace);
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(Update::CheckForUpdateAt(server.Address(), "1.3.0")) << reply;
        EXPECT_LT(Clock::now() - start, GenerousBound) << reply;
    }
}

// A name server that never answers holds the check no longer than its time-out:
// the lookup below never ends.
TEST_F(UpdateTest, NameLookupThatNeverEnds)
{
    const int before = g_unansweredLookups;
    for (const char* scheme : {"http://", "https://"}) {
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(Update::CheckForUpdateAt(scheme + wxString(UNANSWERED_HOST) + "/system-updates/", "1.3.0"));
        EXPECT_LT(Clock::now() - start, GenerousBound) << scheme;
    }
    EXPECT_EQ(g_unansweredLookups - before, 2) << "the lookups went elsewhere";
}

// The check runs a step at a time and never waits longer than asked: it goes
// on while the server holds its answer and ends with the page once it comes.
TEST_F(UpdateTest, CheckNeverHoldsItsCaller)
{
    std::atomic<bool> release{false};
    LoopbackServer server([&release](const std::string&) {
        for (int i = 0; i < 200 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return NewerPage();
    });
    UpdateCheck check;
    ASSERT_TRUE(check.Start(server.Address()));
    for (int i = 0; i < 20; ++i)
        ASSERT_FALSE(check.Poll(i % 2 ? 10 : 0)) << "ended before the server answered";
    EXPECT_TRUE(check.IsRunning());
    release = true;
    while (!check.Poll(Update::POLL_WAIT_MS)) {
    }
    EXPECT_FALSE(check.IsRunning());
    ASSERT_TRUE(check.Succeeded());
    EXPECT_TRUE(Update::NamesNewerVersion(check.Page(), "1.3.0"));
    EXPECT_FALSE(Update::NamesNewerVersion(check.Page(), "1.4.0"));

    // Ended by its caller, or unable to start: over, without a page.
    LoopbackServer silent(NewerPage(), Pace::Silent);
    ASSERT_TRUE(check.Start(silent.Address()));
    check.Cancel();
    EXPECT_FALSE(check.IsRunning());
    EXPECT_FALSE(check.Succeeded());
    EXPECT_TRUE(check.Page().empty());
    EXPECT_FALSE(check.Start(""));
    EXPECT_TRUE(check.Poll());
    EXPECT_FALSE(check.Succeeded());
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
        "", "not an address", "ftp://127.0.0.1/page", "file:///etc/passwd", "http:///nohost",
        "http://127.0.0.1:99999/",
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
