// The emulator transport's byte-pipe semantics, against the emulator.
#include "PadLinkFixture.h"
#include "PadProtocol.h"
#include "SocketTransport.h"

#include <gtest/gtest.h>

namespace {

TEST(SocketTransport, QueuePurgeReadAndUnplug)
{
    EmulatedPad pad;
    SocketTransport t(wxString::FromUTF8(pad.socketPath().c_str()));
    ASSERT_EQ(t.open("Veyrant PAD"), PadTransport::OK);
    ASSERT_EQ(t.setTimeouts(200, 850), PadTransport::OK);
    // The value 99 is a sentinel, so the check that follows proves that status() really wrote a
    // count of 0.
    size_t queued = 99;
    ASSERT_EQ(t.status(queued), PadTransport::OK);
    EXPECT_EQ(queued, 0u);

    // A PING is answered by one ACK frame.
    size_t n = 0;
    ASSERT_EQ(t.write(PadProtocol::PING_CMD.data(), 64, n), PadTransport::OK);
    EXPECT_EQ(n, 64u);
    ASSERT_TRUE(t.waitForData(2000));
    unsigned char frame[64];
    ASSERT_EQ(t.read(frame, 64, n), PadTransport::OK);
    EXPECT_EQ(n, 64u);
    EXPECT_TRUE(PadProtocol::isAck(frame));

    // What has arrived can be purged.
    ASSERT_EQ(t.write(PadProtocol::PING_CMD.data(), 64, n), PadTransport::OK);
    ASSERT_TRUE(t.waitForData(2000));
    // The reply may arrive in pieces. Up to 100 polls, each waiting at most 10 ms, run until all
    // 64 bytes are queued, so the purge meets a whole frame.
    for (int i = 0; i < 100 && queued < 64; ++i) {
        ASSERT_EQ(t.status(queued), PadTransport::OK);
        t.waitForData(10);
    }
    EXPECT_EQ(queued, 64u);
    EXPECT_EQ(t.purgeRx(), PadTransport::OK);
    ASSERT_EQ(t.status(queued), PadTransport::OK);
    EXPECT_EQ(queued, 0u);

    // Nothing to read: the read time-out ends the read with what came.
    ASSERT_EQ(t.read(frame, 64, n), PadTransport::OK);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(t.waitForData(50));

    // Unplugged: the status fails from then on.
    pad.sim().unplug();
    // This waits until the simulator itself reports the PAD detached before the transport's view
    // of it is checked.
    ASSERT_TRUE(pad.sim().waitAttached(false, 3000));
    t.waitForData(500);
    EXPECT_NE(t.status(queued), PadTransport::OK);
    EXPECT_NE(t.write(PadProtocol::PING_CMD.data(), 64, n), PadTransport::OK);
    EXPECT_FALSE(t.waitForData(10));
    // close() still succeeds after the unplug and leaves the transport closed.
    EXPECT_EQ(t.close(), PadTransport::OK);
    EXPECT_FALSE(t.isOpen());
}

TEST(SocketTransport, OpenFailsWithoutThePath)
{
    SocketTransport t("/nonexistent/corda/pad.sock");
    EXPECT_EQ(t.open("Veyrant PAD"), PadTransport::DEVICE_NOT_FOUND);
    EXPECT_FALSE(t.isOpen());
    size_t queued = 0;
    EXPECT_NE(t.status(queued), PadTransport::OK);
    // An empty path is reported as not found, just as a missing one is.
    SocketTransport empty("");
    EXPECT_EQ(empty.open("Veyrant PAD"), PadTransport::DEVICE_NOT_FOUND);
}

TEST(SocketTransport, FactoryFollowsTheEnvironment)
{
    {
        EmulatedPad pad;
        // Create chooses the transport from the environment. While the EmulatedPad keeps
        // CORDA_PAD_LINK set, it returns a SocketTransport on that socket. Once the pad's
        // destructor has unset the variable, Create no longer returns a SocketTransport.
        auto t = PadTransport::Create();
        auto* socket = dynamic_cast<SocketTransport*>(t.get());
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(socket->path(), wxString::FromUTF8(pad.socketPath().c_str()));
    }
    // No emulator named: USB.
    EXPECT_EQ(dynamic_cast<SocketTransport*>(PadTransport::Create().get()), nullptr);
}

} // namespace
