#pragma once
// What the device tests share: an emulated PAD on a fresh socket with
// CORDA_PAD_LINK pointing at it, and user-interface services and a progress
// display that record what the link asked of them.

#include "BasicUI.h"
#include "KVLPAD.h"
#include "PadSimServer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Installed for its lifetime; counts what the link asks of the GUI.
class RecordingUI final : public BasicUI::Services {
public:
    RecordingUI();
    ~RecordingUI() override;

    void Yield() override { ++yields; }
    void BeginBusyCursor() override
    {
        ++cursorBegins;
        ++cursorDepth;
    }
    void EndBusyCursor() override { --cursorDepth; }
    void ShowBusyNotice(const wxString& text) override { notices.push_back(text); }
    void HideBusyNotice() override { ++noticesHidden; }
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString&, const wxString&, int,
                                                    unsigned) override;

    long yields = 0;
    int cursorBegins = 0;
    int cursorDepth = 0;
    std::vector<wxString> notices;
    int noticesHidden = 0;

private:
    BasicUI::Services* mp_previous;
};

// A progress display that keeps every update.
class RecordingProgress final : public BasicUI::Progress {
public:
    bool Update(int value, const wxString& message) override
    {
        updates.emplace_back(value, message);
        return true;
    }
    int GetValue() const override { return updates.empty() ? 0 : updates.back().first; }
    int GetRange() const override { return 210; }
    // Updates that carried a message, in order.
    std::vector<std::pair<int, wxString>> messages() const;

    std::vector<std::pair<int, wxString>> updates;
};

// A running emulator. The link made by link() reaches it through
// CORDA_PAD_LINK, as the application's does; in the test programs built
// with CORDA_PAD_LINK_OVER_USB it reaches it over the USB link instead
// (libftdi1 on the test-only libusb, tests/usbsim), with CORDA_PAD_LINK unset.
class EmulatedPad {
public:
    explicit EmulatedPad(PadSimOptions options = quickOptions());
    ~EmulatedPad();
    EmulatedPad(const EmulatedPad&) = delete;
    EmulatedPad& operator=(const EmulatedPad&) = delete;

    bool started() const { return mb_started; }
    PadSimServer& sim() { return *mp_server; }
    PadDevice& device() { return mp_server->device(); }
    const std::string& socketPath() const { return m_socketPath; }

    // True in the test programs that run over the USB link.
    static bool overUsb();

    // A new link with the given constructor flags.
    std::unique_ptr<KVLPAD> link(long flags = 0);

    // Options with short device delays and the shipped event catalogue.
    static PadSimOptions quickOptions();
    // quickOptions() with the demo incidents in memory.
    static PadSimOptions demoOptions(int memoryMiB = 1);

private:
    std::string m_dir;
    std::string m_socketPath;
    std::unique_ptr<PadSimServer> mp_server;
    bool mb_started = false;
};

// Milliseconds an action took.
template <class F> long timedMs(F&& f);

#include <chrono>
template <class F> long timedMs(F&& f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}
