/*
 * Emulates plugging a PAD in by serving a Unix socket at PATH, with a second control socket that
 * takes text commands. One server thread polls a wake-up pipe, both listening sockets and the
 * control clients. It runs work queued by runOnServer, which is how the public unplug, replug and
 * powerCycle reach it. Each host connection is served by a PadSession on its own thread, one at a
 * time, and the loop reacts when that session ends. Attached, connected, quit and error live under
 * m_stateMutex, and every change except the error wakes the wait methods.
 */
#include "PadSimServer.h"

#include "PadSession.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// RAII for a file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    // A move hands over ownership; the source is left at -1, so its destructor closes nothing.
    Fd(Fd&& o) noexcept : m_fd(o.release()) {}
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o)
            reset(o.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// The path must fit with its terminator, so at most sizeof sun_path - 1 characters; an empty path
// is rejected.
bool makeAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when something answers on the socket at path.
bool someoneListens(const std::string& path)
{
    // connect succeeds only while a listener exists, so a stale socket file left by an ended
    // process counts as nobody.
    sockaddr_un addr;
    if (!makeAddress(path, addr))
        return false;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return fd.valid() && ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

Fd listenOn(const std::string& path, std::string& error)
{
    sockaddr_un addr;
    if (!makeAddress(path, addr)) {
        error = "socket path too long: " + path;
        return Fd();
    }
    // Checked before the unlink below, so a running emulator's socket file is never removed; a
    // stale file is removed so that bind does not fail.
    if (someoneListens(path)) {
        error = "another emulator already serves " + path;
        return Fd();
    }
    ::unlink(path.c_str());
    // Non-blocking, so the accept in the poll loop cannot block the server thread.
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid() || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(fd.get(), 4) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        return Fd();
    }
    return fd;
}

} // namespace

class PadSimServer::Impl {
public:
    explicit Impl(PadSimServer& owner) : m_owner(owner) {}

    // The pipe comes first because wake needs it; if PATH cannot be created, the control socket
    // already made is closed and its file removed.
    bool start(std::string& error)
    {
        int p[2];
        if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) {
            error = "cannot create a pipe";
            return false;
        }
        m_wakeRead.reset(p[0]);
        m_wakeWrite.reset(p[1]);
        m_ctl = listenOn(m_owner.controlPath(), error);
        if (!m_ctl.valid())
            return false;
        if (!plugIn(error, "attached")) {
            m_ctl.reset();
            ::unlink(m_owner.controlPath().c_str());
            return false;
        }
        m_running = true;
        m_thread = std::thread([this] { loop(); });
        return true;
    }

    // Only m_stopping and a wake-up are needed; the loop then unplugs, closes everything and
    // exits, and join waits for that.
    void stop()
    {
        if (!m_running)
            return;
        m_stopping = true;
        wake();
        m_thread.join();
        m_running = false;
    }

    // Runs fn on the server thread and waits for it.
    void runOnServer(const std::function<void()>& fn)
    {
        if (!m_running)
            return;
        // Queuing from the server thread would wait for a loop that cannot run, so fn runs at once
        // instead.
        if (std::this_thread::get_id() == m_thread.get_id()) {
            fn();
            return;
        }
        std::unique_lock<std::mutex> lock(m_queueMutex);
        bool done = false;
        // fn and done live on the caller's stack, which the wait below keeps alive; done is set
        // under m_queueMutex, so the waiter cannot miss it.
        m_queue.push_back([&] {
            fn();
            std::lock_guard<std::mutex> l(m_queueMutex);
            done = true;
            m_queueDone.notify_all();
        });
        wake();
        // The loop clears m_running and notifies as it exits, so a caller does not wait on a
        // server that has stopped.
        m_queueDone.wait(lock, [&] { return done || !m_running; });
    }

    // The session ends before PATH goes, and the log line is written only when PATH existed; any
    // replug a power cycle scheduled is cancelled.
    void unplug()
    {
        m_replugPending = false;
        endSession();
        if (m_listen.valid()) {
            m_listen.reset();
            ::unlink(m_owner.m_path.c_str());
            m_owner.m_log.write("unplugged");
        }
        m_owner.setAttached(false);
    }

    void replug()
    {
        m_replugPending = false;
        // Already plugged in: nothing to do.
        if (m_listen.valid())
            return;
        std::string error;
        if (!plugIn(error, "replugged")) {
            m_owner.m_log.write("replug failed: " + error);
            m_owner.setError(error);
        }
    }

    void powerCycle()
    {
        m_owner.m_log.write("power cycle");
        unplug();
        m_owner.m_device->powerCycled();
        ++m_owner.m_cycles;
        m_replugPending = true;
        // No timer is armed: while m_replugPending is set, the loop's poll timeout counts down to
        // this time.
        m_replugAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_owner.m_options.replugDelayMs);
    }

private:
    void wake()
    {
        char c = 1;
        // The pipe is non-blocking; when it is full the write fails at once, and the bytes already
        // in it still wake the poll.
        [[maybe_unused]] ssize_t n = ::write(m_wakeWrite.get(), &c, 1);
    }

    // Creates PATH; logs what (before anyone can see the PAD attached).
    bool plugIn(std::string& error, const char* what)
    {
        m_listen = listenOn(m_owner.m_path, error);
        if (!m_listen.valid())
            return false;
        m_owner.m_log.write(what);
        m_owner.setAttached(true);
        return true;
    }

    // The session thread writes m_sessionEnd before setting m_sessionDone and waking the loop,
    // which then calls sessionFinished to join it.
    void startSession(Fd conn)
    {
        m_conn = std::move(conn);
        m_sessionStop = false;
        m_sessionDone = false;
        m_owner.m_device->clearInterrupt();
        ++m_owner.m_connections;
        m_owner.setConnected(true);
        int fd = m_conn.get();
        m_owner.m_log.write("host connected");
        m_session = std::thread([this, fd] {
            PadSession session(fd, *m_owner.m_device, m_sessionStop, m_owner.m_log);
            m_sessionEnd = session.run();
            m_sessionDone = true;
            wake();
        });
    }

    // Stops the running session (if any) and closes its connection.
    void endSession()
    {
        if (m_session.joinable()) {
            m_sessionStop = true;
            m_owner.m_device->interrupt();
            ::shutdown(m_conn.get(), SHUT_RDWR);
            m_session.join();
            m_owner.m_device->clearInterrupt();
        }
        m_conn.reset();
        m_owner.setConnected(false);
    }

    // Stopped leads to nothing more. UnplugRequested removes PATH. HostClosed counts as a power
    // cycle when restartOnHostClose is set, so PATH reappears after replugDelayMs.
    void sessionFinished()
    {
        m_session.join();
        m_conn.reset();
        m_owner.setConnected(false);
        if (m_sessionEnd == PadSession::End::HostClosed)
            m_owner.m_log.write("host closed its connection");
        if (m_sessionEnd == PadSession::End::UnplugRequested)
            unplug();
        else if (m_sessionEnd == PadSession::End::HostClosed && m_owner.m_options.restartOnHostClose)
            powerCycle();
    }

    void acceptHost()
    {
        Fd conn(::accept4(m_listen.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!conn.valid())
            return;
        // Returning destroys conn, which closes the second host's connection.
        if (m_session.joinable()) {
            m_owner.m_log.write("a second host was refused");
            return; // one host at a time: the second is closed at once
        }
        startSession(std::move(conn));
    }

    void acceptControl()
    {
        // operator[] inserts the client with an empty line buffer.
        int fd = ::accept4(m_ctl.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            m_clients[fd];
    }

    // Reads control lines from one client; false when it has gone.
    bool serveControl(int fd)
    {
        char buf[256];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // EAGAIN or EINTR: nothing to read yet, so the client stays.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (n <= 0)
            return false;
        std::string& pending = m_clients[fd];
        pending.append(buf, static_cast<size_t>(n));
        // A client that sends more than 4096 bytes without a newline is dropped.
        if (pending.size() > 4096)
            return false;
        size_t eol;
        // Each complete line gets one answer; a partial tail waits for more, so "battery 700\nkey"
        // answers "ok" once and keeps "key".
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            std::string answer = m_owner.control(line) + "\n";
            [[maybe_unused]] ssize_t w = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        return true;
    }

    void loop()
    {
        // The poll set is rebuilt each turn because PATH and the client list change. Index 0 is
        // the pipe, 1 the control socket, and 2 PATH when it exists.
        while (!m_stopping) {
            std::vector<pollfd> fds;
            fds.push_back({m_wakeRead.get(), POLLIN, 0});
            fds.push_back({m_ctl.get(), POLLIN, 0});
            if (m_listen.valid())
                fds.push_back({m_listen.get(), POLLIN, 0});
            size_t firstClient = fds.size();
            for (auto& c : m_clients)
                fds.push_back({c.first, POLLIN, 0});
            // Without a pending replug, poll waits until something happens.
            int timeout = -1;
            if (m_replugPending) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_replugAt
                                                                                  - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::max<long long>(0, left.count()));
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                break;
            if (fds[0].revents) {
                char drain[64];
                while (::read(m_wakeRead.get(), drain, sizeof drain) > 0) {
                }
            }
            // Queued work and a finished session are handled before any accept, so an unplug
            // queued in this turn is seen first.
            runQueued();
            if (m_sessionDone && m_session.joinable())
                sessionFinished();
            if (m_replugPending && std::chrono::steady_clock::now() >= m_replugAt)
                replug();
            if (fds[1].revents & POLLIN)
                acceptControl();
            // The fd check matters because this turn may have closed PATH or reopened it, which
            // would leave index 2 holding a client or a different descriptor.
            if (m_listen.valid() && fds.size() > 2 && fds[2].fd == m_listen.get() && (fds[2].revents & POLLIN))
                acceptHost();
            // Clients accepted in this turn are not in fds yet; they are polled from the next turn
            // on.
            for (size_t i = firstClient; i < fds.size(); ++i) {
                if (fds[i].revents && !serveControl(fds[i].fd)) {
                    ::close(fds[i].fd);
                    m_clients.erase(fds[i].fd);
                }
            }
        }
        // Shut down: unplug (removes PATH), close the control channel.
        runQueued();
        unplug();
        for (auto& c : m_clients)
            ::close(c.first);
        m_clients.clear();
        m_ctl.reset();
        ::unlink(m_owner.controlPath().c_str());
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_running = false;
        m_queueDone.notify_all();
    }

    void runQueued()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> lock(m_queueMutex);
                if (m_queue.empty())
                    return;
                fn = std::move(m_queue.front());
                m_queue.pop_front();
            }
            fn();
        }
    }

    PadSimServer& m_owner;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    Fd m_wakeRead, m_wakeWrite, m_listen, m_ctl, m_conn;
    std::map<int, std::string> m_clients;

    std::thread m_session;
    std::atomic<bool> m_sessionStop{false};
    std::atomic<bool> m_sessionDone{false};
    PadSession::End m_sessionEnd = PadSession::End::HostClosed;

    bool m_replugPending = false;
    std::chrono::steady_clock::time_point m_replugAt;

    std::mutex m_queueMutex;
    std::condition_variable m_queueDone;
    std::deque<std::function<void()>> m_queue;
};

// The device is built from the server's own copy of the options.
PadSimServer::PadSimServer(std::string socketPath, PadSimOptions options)
    : m_path(std::move(socketPath))
    , m_options(std::move(options))
    , m_device(std::make_unique<PadDevice>(m_options))
    , m_impl(std::make_unique<Impl>(*this))
{
}

PadSimServer::~PadSimServer()
{
    stop();
}

bool PadSimServer::start()
{
    std::string error;
    // The device memory is built before any socket exists, so a build error leaves nothing to
    // clean up; either error is kept for lastError.
    if (!m_device->build(error) || !m_impl->start(error)) {
        setError(error);
        return false;
    }
    return true;
}

void PadSimServer::stop()
{
    // setQuit runs even when start never succeeded, so waitForQuit returns either way.
    m_impl->stop();
    setQuit();
}

void PadSimServer::unplug()
{
    m_impl->runOnServer([this] { m_impl->unplug(); });
}

void PadSimServer::replug()
{
    m_impl->runOnServer([this] { m_impl->replug(); });
}

void PadSimServer::powerCycle()
{
    m_impl->runOnServer([this] { m_impl->powerCycle(); });
}

bool PadSimServer::waitAttached(bool attached, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // Each wait returns false when the timeout passes before the state matches.
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_attached == attached; });
}

bool PadSimServer::waitConnected(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_connected.load(); });
}

bool PadSimServer::waitForQuit(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // A negative timeout waits without limit.
    if (timeoutMs < 0) {
        m_stateChanged.wait(lock, [&] { return m_quit.load(); });
        return true;
    }
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_quit.load(); });
}

std::string PadSimServer::lastError() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_error;
}

std::string PadSimServer::control(const std::string& rawLine)
{
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.erase(0, 1);
    // "NAME N": a reading or verdict, 0-65535 (verdicts 0-255).
    auto number = [&](const char* name, long max, long& n) {
        const size_t len = std::strlen(name);
        if (line.compare(0, len, name) != 0 || line.size() <= len + 1 || line[len] != ' ')
            return false;
        const std::string digits = line.substr(len + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        n = std::stol(digits);
        return n <= max;
    };
    long n = 0;
    // A bare "battery" inserts a fresh battery; "battery N" needs the space, so the two cannot
    // clash.
    if (line == "key")
        pressKey();
    else if (line == "battery")
        m_device->insertBattery();
    else if (number("battery", 65535, n))
        m_device->setBatteryReading(int(n));
    else if (number("post-charge", 65535, n))
        m_device->setPostChargeReading(int(n));
    else if (number("verdict", 255, n))
        m_device->setNextVerdict(int(n));
    else if (line == "unplug")
        unplug();
    else if (line == "replug")
        replug();
    else if (line == "cycle")
        powerCycle();
    else if (line == "quit")
        setQuit();
    else
        return "error unknown command: " + line;
    return "ok";
}

// Each setter notifies under m_stateMutex, so a waiter cannot check its predicate between the
// change and the notify.
void PadSimServer::setAttached(bool attached)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_attached = attached;
    m_stateChanged.notify_all();
}

void PadSimServer::setConnected(bool connected)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_connected = connected;
    m_stateChanged.notify_all();
}

void PadSimServer::setQuit()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_quit = true;
    m_stateChanged.notify_all();
}

// No notify: no wait method waits on the error.
void PadSimServer::setError(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_error = error;
}
