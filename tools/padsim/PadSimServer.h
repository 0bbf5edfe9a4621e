#pragma once
// Serves one emulated PAD on a Unix-domain stream socket, the way the USB link
// serves a real one: the PAD is attached while PATH exists and accepts a
// connection. One connection at a time (a second one is closed at once, as a
// second open of the USB device fails). Bytes in each direction are exactly
// the USB byte stream: 64-byte frames in, replies out.
//
// Unplug: the connection is closed and PATH removed. Replug: PATH is created
// again. Power cycle (the host cycling the port): unplug, then replug after
// about a second, with the PAD restarted. The host asks for a power cycle by
// writing "cycle" to the control socket, or simply by closing its connection
// when restartOnHostClose is set (the default).
//
// Control socket PATH.ctl: a stream socket accepting text lines, each answered
// with "ok" or "error ...":
//   key       press the key a key test waits for
//   battery   insert a fresh battery
//   unplug    unplug the PAD
//   replug    plug it in again
//   cycle     power cycle (unplug, replug a second later)
//   quit      stop the emulator
//
// Everything runs on one background thread started by start(); the public
// members may be called from any thread.

#include "PadDevice.h"
#include "PadSimLog.h"
#include "PadSimOptions.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class PadSimServer {
public:
    PadSimServer(std::string socketPath, PadSimOptions options);
    ~PadSimServer(); // stop()
    PadSimServer(const PadSimServer&) = delete;
    PadSimServer& operator=(const PadSimServer&) = delete;

    // Builds the device memory, creates PATH and PATH.ctl and starts the
    // server thread. False (with lastError()) when it cannot.
    bool start();
    // Closes everything, removes PATH and PATH.ctl and joins the thread.
    void stop();

    PadDevice& device() { return *m_device; }
    // What the PAD went through: commands, downloads, erases, plug changes.
    PadSimLog& log() { return m_log; }

    void unplug();
    void replug();
    void powerCycle();
    // Presses the key (same as device().pressKey()).
    void pressKey() { m_device->pressKey(); }

    bool isAttached() const { return m_attached; }
    // Waits until the PAD is attached (or detached) as asked; false on time-out.
    bool waitAttached(bool attached, int timeoutMs) const;
    // Waits until a host is connected; false on time-out.
    bool waitConnected(int timeoutMs) const;
    bool isConnected() const { return m_connected; }
    int connectionCount() const { return m_connections; } // connections accepted so far
    int cycleCount() const { return m_cycles; }           // power cycles so far

    // True once "quit" arrived on the control channel or stop() ran.
    bool quitRequested() const { return m_quit; }
    // Blocks until quitRequested() or timeoutMs passes (-1: forever).
    bool waitForQuit(int timeoutMs) const;

    const std::string& socketPath() const { return m_path; }
    std::string controlPath() const { return m_path + ".ctl"; }
    std::string lastError() const;

    // Runs one control line ("key", "battery", ...) and returns the answer.
    std::string control(const std::string& line);

private:
    class Impl;
    void setAttached(bool attached);
    void setConnected(bool connected);
    void setQuit();
    void setError(const std::string& error);

    std::string m_path;
    PadSimOptions m_options;
    PadSimLog m_log;
    std::unique_ptr<PadDevice> m_device;
    std::unique_ptr<Impl> m_impl;

    std::atomic<bool> m_attached{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_cycles{0};
    mutable std::mutex m_stateMutex;
    mutable std::condition_variable m_stateChanged;
    std::string m_error;

    friend class Impl;
};
