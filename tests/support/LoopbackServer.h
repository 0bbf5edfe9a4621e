/*
 * Serves canned HTTP or HTTPS replies on a kernel-chosen loopback port, from a single thread
 * started by the constructor. That thread accepts one client at a time, reads its request up to
 * the blank line after the headers, keeps the request line for requests() and sends whatever the
 * handler returns, at the chosen pace. For TLS, TestCertificates runs the openssl command once per
 * process and keeps the files in a temporary folder, which is removed at program exit. The
 * destructor stops the thread by closing the listening socket and then joins it.
 */
#pragma once
// An HTTP (or HTTPS) server on the loopback interface for the tests of the
// update check, with a test authority and a certificate it signed.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <openssl/ssl.h>

#include <wx/filename.h>
#include <wx/string.h>

// A test authority and a server certificate for 127.0.0.1 and localhost it
// signed, made once per test program with the openssl command.
class TestCertificates {
public:
    static const TestCertificates& Get()
    {
        // A function-local static: it is built when the first HTTPS server asks for it and
        // destroyed, with its folder, at program exit.
        static TestCertificates certificates;
        return certificates;
    }
    wxString ca, cert, key;
    bool ok = false;

private:
    TestCertificates()
    {
        char folder[] = "/tmp/corda-test-ca-XXXXXX";
        // mkdtemp turns the X's into a unique name; if it fails, ok stays false and all paths stay
        // empty.
        if (!::mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string d = folder;
        ca = d + "/ca.pem";
        cert = d + "/server.pem";
        key = d + "/server.key";
        // The extension file is read by the third command, so the server certificate names both
        // addresses a client may check.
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
        // Each command runs only while the earlier ones succeeded, so ok ends false if any step
        // fails, such as when openssl is absent.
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
        // A missing certificate is reported as a test failure, but the constructor goes on and
        // still starts the server.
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
        // The port is left zero by the value initialisation, so bind takes a free port and
        // getsockname reads it back; m_port stays 0 if any of the three calls fails.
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
        // The order matters: the flag is set first, then shutting down the listening socket wakes
        // the blocked accept so Run returns, and only then can join finish.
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
            // Clients are served strictly one after another; a second connection waits in the
            // backlog of eight until the current one is closed.
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            SSL* ssl = nullptr;
            if (m_tls) {
                ssl = SSL_new(m_tls);
                SSL_set_fd(ssl, client);
                // A failed handshake drops only that client, and the loop waits for the next one.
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
        // Reading stops at the end of the headers, so a request body is not waited for; the 64 KiB
        // cap bounds a request that never sends the blank line. If the peer closes early, nothing
        // is recorded and no reply is sent.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer)
                              : static_cast<int>(::recv(client, buffer, sizeof buffer, 0));
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Only the first line is kept, such as "GET /system-updates/ HTTP/1.1"; if there is no
            // CRLF at all, substr keeps the whole text.
            m_requests.push_back(request.substr(0, request.find("\r\n")));
        }
        const std::string reply = m_handler(request);
        // MSG_NOSIGNAL turns a write to a closed client into an error return instead of a SIGPIPE
        // that would end the test program.
        auto send = [&](const char* data, size_t size) {
            return ssl ? SSL_write(ssl, data, static_cast<int>(size))
                       : static_cast<int>(::send(client, data, size, MSG_NOSIGNAL));
        };
        if (m_pace == Pace::Trickle) {
            // Send results are ignored here; the loop ends early once the destructor sets m_stop,
            // and the connection is then closed.
            for (size_t i = 0; i < reply.size() && !m_stop; ++i) {
                send(&reply[i], 1);
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            return;
        }
        // The loop handles partial writes by sending the rest again; it gives up on the first
        // error.
        for (size_t sent = 0; m_pace != Pace::Silent && sent < reply.size();) {
            const int n = send(reply.data() + sent, reply.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        // Hold and Silent keep the socket open until the server is destroyed, so only a
        // client-side timeout ends the exchange.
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

inline std::string Http200(const std::string& body)
{
    // Content-Length counts the body's bytes only, after the blank line.
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}
