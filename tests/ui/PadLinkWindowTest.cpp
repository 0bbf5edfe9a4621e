// The main window's own device-change handling, driven by the emulator's
// control socket as a person plugs a PAD in and out, and what the run's log
// (and the emulator's) tell a technician afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/textctrl.h>
#include <wx/timer.h>

#include "KVLPAD.h"
#include "PadWindowFixture.h"

namespace {

using PadLinkWindow = PadWindowFixture;

int count(const wxString& text, const wxString& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// Unplugged from any page: the window drops the link and returns to the main
// page; plugged in again: a new link, without any message.
TEST_F(PadLinkWindow, FollowsThePlug)
{
    start(EmulatedPad::quickOptions());
    ASSERT_NE(frame->getPadConnection(), nullptr) << "a PAD present at start-up is linked";
    click(Frame::ID_PAD_Button);
    click(Frame::ID_Settings_PAD_Button);
    ASSERT_EQ(frame->getCurrentPage(), Frame::settingsPAD);

    const std::string ctl = pad->sim().controlPath();
    ASSERT_EQ(control(ctl, "unplug"), "ok");
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }));
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);

    ASSERT_EQ(control(ctl, "replug"), "ok");
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() != nullptr; }));
    EXPECT_TRUE(frame->getPadConnection()->commsGood());
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
    click(Frame::ID_PAD_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::PADMain);

    // A power cycle: the PAD leaves and comes back by itself; the window links
    // to it anew.
    const int connections = pad->sim().connectionCount();
    ASSERT_EQ(control(ctl, "cycle"), "ok");
    ASSERT_TRUE(runUntil([&] {
        return pad->sim().connectionCount() > connections && frame->getPadConnection() != nullptr &&
               frame->getPadConnection()->commsGood();
    })) << logText();
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);

    // A power cycle while a dialog is open: the notice waits for the dialog,
    // and the PAD, back by then, is linked again when it is handled.
    const int beforeDialog = pad->sim().connectionCount();
    wxDialog dialog(frame, wxID_ANY, "busy with the PAD");
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (frame->isDeviceChangePending())
            dialog.EndModal(wxID_OK);
    });
    dialog.CallAfter([&] {
        EXPECT_EQ(control(ctl, "cycle"), "ok");
        EXPECT_TRUE(pad->sim().waitAttached(false, 3000));
        EXPECT_TRUE(pad->sim().waitAttached(true, 3000));
        check.Start(50);
    });
    dialog.ShowModal();
    check.Stop();
    EXPECT_NE(frame->getPadConnection(), nullptr) << "kept while the dialog was open";
    ASSERT_TRUE(runUntil([&] {
        return !frame->isDeviceChangePending() && frame->getPadConnection() != nullptr &&
               pad->sim().connectionCount() > beforeDialog;
    })) << logText();
    EXPECT_TRUE(frame->getPadConnection()->commsGood());
}

// "logFile.txt" after a session: the link coming and going, the download, the
// archive, a refused password (never its text), the erase; the emulator's log
// has each command and each plug change.
TEST_F(PadLinkWindow, LogTellsWhatHappened)
{
    start();
    download();
    wxTEST_DIALOG(click(Frame::ID_Archive_Log_Button), ExpectBox("Save All Complete"));

    const wxString wrong = "not-the-password-7431";
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), ExpectDialog<PasswordProtectionDlg>([&](PasswordProtectionDlg* dlg) {
                      dlg->GetPasswordCtrl()->SetValue(wrong);
                      Click(dlg, PasswordProtectionDlg::ID_Confirm_Btn);
                      return int(wxID_CANCEL);
                  }),
                  question("Incorrect Password", "Incorrect password entered", wxID_OK));
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK), riskyQuestion("PAD memory erase", kEraseConfirm, wxID_OK),
                  ExpectDialog<STDCordaDialog>([](STDCordaDialog*) { return int(wxID_OK); }),
                  ExpectBox("Erase Status"));

    const std::string ctl = pad->sim().controlPath();
    ASSERT_EQ(control(ctl, "unplug"), "ok");
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }));
    ASSERT_EQ(control(ctl, "replug"), "ok");
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() != nullptr; }));

    const wxString log = logText();
    const char* const expected[] = {
        "PAD link opened",
        "Download from PAD 31415926: fast protocol, 1048576 bytes in ",
        "PAD Data: 4 incidents listed",
        "Save All: PAD BIN/31415926_0.bin written from tmp-bins/31415926.bin",
        "Warning: Incorrect password entered",
        "Erase not started: the password was not given",
        "Erase of the PAD memory (1 MiB) started",
        "Erase succeeded in ",
        "Warning: PAD link lost",
    };
    for (const char* line : expected)
        EXPECT_TRUE(log.Contains(line)) << line << "\n--- logFile.txt:\n" << log;
    EXPECT_EQ(count(log, "PAD link opened"), 2) << log;
    EXPECT_FALSE(log.Contains(wrong));

    const PadSimLog& padLog = pad->sim().log();
    for (const char* line : {"host connected", "command PING_CMD", "command DONT_REPROGRAM_CMD",
                             "command GET_SERIAL_NUM_CMD", "command FAST_DOWNLOAD_CMD",
                             "FAST_DOWNLOAD_CMD: 265 blocks, 1048576 bytes sent", "command GET_RTC_MEM_CMD",
                             "command ERASE_CMD", "ERASE_CMD: memory erased", "unplugged", "replugged"})
        EXPECT_TRUE(padLog.contains(line)) << line;
}

// A download that breaks off says how far it got.
TEST_F(PadLinkWindow, LogTellsOfAFailedDownload)
{
    PadSimOptions options = EmulatedPad::demoOptions();
    options.faults.unplugAfterBlocks = 20;
    start(options);
    click(Frame::ID_PAD_Button);
    wxTEST_DIALOG(click(Frame::ID_Download_Button), ExpectBox("Communications Error"));
    const wxString log = logText();
    if (EmulatedPad::overUsb()) {
        // Over USB what the bridge still held when the PAD went is lost, so
        // how far it got depends on the moment.
        EXPECT_TRUE(log.Contains("Error: Download from PAD 31415926 failed after ")) << log;
        EXPECT_TRUE(log.Contains(" of 1048576 bytes (fast protocol")) << log;
    } else {
        EXPECT_TRUE(log.Contains("Error: Download from PAD 31415926 failed after 76416 of 1048576 bytes (fast protocol"))
            << log;
    }
    EXPECT_TRUE(log.Contains("Error: PAD Data failed")) << log;
    EXPECT_TRUE(pad->sim().log().contains("fault: unplugged after 20 download blocks"));
}
