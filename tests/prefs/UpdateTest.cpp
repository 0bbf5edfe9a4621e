// The version comparison and the update check against real HTTP and HTTPS
// servers on the loopback interface, and against a name lookup that never ends.
#include "TestWorkDir.h"
#include "Update.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <openssl/ssl.h>

#include <wx/filename.h>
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

// A test authority and a server certificate for 127.0.0.1 and localhost it
// signed, made once per test program with the openssl command.
class TestCertificates {
public:
    static const TestCertificates& Get()
    {
        static TestCertificates certificates;
        return certificates;
    }
    wxString ca, cert, key;
    bool ok = false;

private:
    TestCertificates()
    {
        char folder[] = "/tmp/corda-test-ca-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string d = folder;
        ca = d + "/ca.pem";
        cert = d + "/server.pem";
        key = d + "/server.key";
        std::ofstream(d + "/ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                         "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        const std::string commands[] = {
            "openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d +
                "/ca.pem -days 30 -subj '/CN=Corda ZOR test authority'"
                " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign",
            "openssl req" + ec + " -keyout " + d + "/server.key -out " + d + "/server.csr -subj /CN=localhost",
            "openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial"
                " -days 30 -extfile " + d + "/ext.cnf -out " + d + "/server.pem",
        };
        ok = true;
        for (const std::string& command : commands)
            ok = ok && std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    ~TestCertificates()
    {
        if (!m_folder.empty())
            wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
    }
    wxString m_folder;
};

// A one-thread HTTP (or, with certificates, HTTPS) server on 127.0.0.1. It
// answers each request with what the handler makes of it: at once, trickling
// out one byte per second, at once but then holding the connection open
// without closing it, or not at all while holding it open.
enum class Pace { Send, Trickle, Hold, Silent };
using Handler = std::function<std::string(const std::string& request)>;

class LoopbackServer {
public:
    LoopbackServer(Handler handler, Pace pace = Pace::Send, bool tls = false)
        : m_handler(std::move(handler)), m_pace(pace)
    {
        if (tls) {
            const TestCertificates& certificates = TestCertificates::Get();
            m_tls = SSL_CTX_new(TLS_server_method());
            if (!certificates.ok ||
                SSL_CTX_use_certificate_file(m_tls, certificates.cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
                SSL_CTX_use_PrivateKey_file(m_tls, certificates.key.c_str(), SSL_FILETYPE_PEM) != 1)
                ADD_FAILURE() << "no test certificate";
        }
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
    explicit LoopbackServer(std::string reply, Pace pace = Pace::Send, bool tls = false)
        : LoopbackServer([reply](const std::string&) { return reply; }, pace, tls)
    {
    }
    ~LoopbackServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
        if (m_tls)
            SSL_CTX_free(m_tls);
    }
    wxString Address(const char* path = "/system-updates/") const
    {
        return wxString::Format("%s://127.0.0.1:%d%s", m_tls ? "https" : "http", m_port, path);
    }
    int port() const { return m_port; }
    // The request lines received so far.
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Run()
    {
        while (!m_stop) {
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            SSL* ssl = nullptr;
            if (m_tls) {
                ssl = SSL_new(m_tls);
                SSL_set_fd(ssl, client);
                if (SSL_accept(ssl) != 1) {
                    SSL_free(ssl);
                    ::close(client);
                    continue;
                }
            }
            Serve(client, ssl);
            if (ssl) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            ::close(client);
        }
    }
    void Serve(int client, SSL* ssl)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer)
                              : static_cast<int>(::recv(client, buffer, sizeof buffer, 0));
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request.substr(0, request.find("\r\n")));
        }
        const std::string reply = m_handler(request);
        auto send = [&](const char* data, size_t size) {
            return ssl ? SSL_write(ssl, data, static_cast<int>(size))
                       : static_cast<int>(::send(client, data, size, MSG_NOSIGNAL));
        };
        if (m_pace == Pace::Trickle) {
            for (size_t i = 0; i < reply.size() && !m_stop; ++i) {
                send(&reply[i], 1);
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            return;
        }
        for (size_t sent = 0; m_pace != Pace::Silent && sent < reply.size();) {
            const int n = send(reply.data() + sent, reply.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        while ((m_pace == Pace::Hold || m_pace == Pace::Silent) && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    Handler m_handler;
    Pace m_pace;
    SSL_CTX* m_tls = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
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
    // is accepted but never answered. CTest's time-out catches a check that
    // would hang.
    const std::pair<std::string, Pace> cases[] = {
        {page, Pace::Trickle},
        {"HTTP/1.0 200 OK\r\n", Pace::Hold},
        {"HTTP/1.0 200 OK\r\n\r\n" + page.substr(page.find("<html>")), Pace::Hold},
        {page, Pace::Silent},
    };
    for (const auto& [reply, pace] : cases) {
        LoopbackServer server(reply, pace);
        EXPECT_FALSE(Update::CheckForUpdateAt(server.Address(), "1.3.0")) << reply;
    }
}

// A name server that never answers holds the check no longer than its time-out:
// the lookup below never ends, and CTest's time-out catches a check that
// would wait for it.
TEST_F(UpdateTest, NameLookupThatNeverEnds)
{
    const int before = g_unansweredLookups;
    EXPECT_FALSE(Update::CheckForUpdateAt(wxString("http://") + UNANSWERED_HOST + "/system-updates/", "1.3.0"));
    EXPECT_FALSE(Update::CheckForUpdateAt(wxString("https://") + UNANSWERED_HOST + "/system-updates/", "1.3.0"));
    EXPECT_EQ(g_unansweredLookups - before, 2) << "the lookups went elsewhere";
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
