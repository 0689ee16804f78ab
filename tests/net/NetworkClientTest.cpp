/*
 * Drives a real NetworkClient against two loopback listeners, one for the text channel and one for
 * the picture channel, and checks what arrives at either end. Bytes written by the server side
 * pass through the client's framing into the static Network queue, a picture file under the data
 * folder or the picture-channel callback. Link events tell the test when an attempt has succeeded,
 * failed or been lost, so a test waits for them before it checks the status. The status and the
 * queue belong to Network, not to the client.
 */
#include "net/NetworkClient.h"

#include "net/Network.h"
#include "tests/base/ReadAll.h"
#include "tests/net/ClientTest.h"
#include "tests/net/LoopbackServer.h"

#include <gtest/gtest.h>
#include <mutex>

namespace kerno {
namespace {

class NetworkClientTest : public ClientTest {
protected:
    // The ports come from the fixture's own listeners. The default answer time-out of 20 seconds
    // keeps silence from ending a test that is not about silence.
    NetworkClient::Settings Settings(double answerTimeout = 20) {
        NetworkClient::Settings s;
        s.pictureFolder = dir.path / "Data";
        s.SERVER_PORT_TXT = text.port;
        s.SERVER_PORT_IMG = img.port;
        s.connectTimeoutSeconds = 3;
        s.answerTimeoutSeconds = answerTimeout;
        return s;
    }
    LoopbackServer text, img;
};

TEST_F(NetworkClientTest, BothChannelsOpenAndMessagesAreFramedBothWays) {
    NetworkClient client(Settings());
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> pictureChannel;
    // Registered before StartClient so that no picture can arrive ahead of its handler. The lock
    // is needed because the test polls the vector while the client fills it.
    client.OnPictureChannelImage([&](const std::string& header, const std::string& bytes) {
        std::lock_guard guard(lock);
        pictureChannel.emplace_back(header, bytes);
    });
    ASSERT_TRUE(client.StartClient());
    const int t = text.Accept(), i = img.Accept();
    ASSERT_GE(t, 0);
    ASSERT_GE(i, 0);
    ASSERT_TRUE(WaitForEvent(client, LinkEvent::Connected));
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Connected);
    EXPECT_EQ(Config::GetString("IP"), "127.0.0.1"); // the good address is remembered

    client.SendStrMsg("F;FPAL");
    client.SendBytes("Pictures", "P_7.png", "png bytes");
    client.SendBytes("Pictures", "", "nothing without a name");
    EXPECT_EQ(text.ReadFrame(t), "F;FPAL");
    EXPECT_EQ(text.ReadFrame(t), ReceivedData::PictureMessage("Pictures", "P_7.png", "png bytes"));

    // A frame cut in pieces at every awkward place, then two frames and a picture in one write.
    const std::string split = FrameCodec::Encode("R;GN#P;PYT#");
    for (char c : split) LoopbackServer::Write(t, std::string(1, c));
    LoopbackServer::Write(t,
                          FrameCodec::Encode("L;LAR") + FrameCodec::Encode("") + FrameCodec::Encode("R;HE") +
                              FrameCodec::Encode(ReceivedData::PictureMessage("Robot", "../MR001", "jpg")));
    LoopbackServer::Write(i, FrameCodec::Encode(ReceivedData::PictureMessage("Pictures", "Omar", "photo")) +
                                 FrameCodec::Encode("not a picture"));
    // The split frame gives two messages at its '#', L;LAR and R;HE one each, the empty frame
    // none, and the picture goes to disk: 2 + 1 + 1 = 4.
    ASSERT_TRUE(WaitFor([] { return Network::ReceivedMessageCount() == 4; }));
    EXPECT_EQ(Network::ReceivedMessages(), (std::vector<std::string>{"R;GN", "P;PYT", "L;LAR", "R;HE"}));
    ASSERT_TRUE(WaitFor([&] { return client.Received().ImageReceived.load(); }));
    // The name was sent as "../MR001": its directory part is dropped and .png is added because it
    // has no extension.
    EXPECT_EQ(ReadAll(dir.path / "Data" / "Robot" / "MR001.png"), "jpg");
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard guard(lock);
        return !pictureChannel.empty();
    }));
    std::lock_guard guard(lock);
    EXPECT_EQ(pictureChannel,
              (std::vector<std::pair<std::string, std::string>>{{";Pictures;Omar", "photo"}}));
}

TEST_F(NetworkClientTest, ClosingByThePlayerTellsTheServer) {
    NetworkClient client(Settings());
    client.StartClient();
    // The picture connection is left unaccepted in this test, and the client is still expected to
    // report Connected.
    const int t = text.Accept();
    ASSERT_TRUE(WaitForEvent(client, LinkEvent::Connected));
    client.ServerDisconnect();
    EXPECT_TRUE(LoopbackServer::PeerClosed(t));
    EXPECT_TRUE(WaitForEvent(client, LinkEvent::Disconnected));
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Offline);
}

// Garbage, a frame cut by the close, silence: the client goes offline, says so, and the next
// attempt connects again.
TEST_F(NetworkClientTest, AMisbehavingServerLeavesTheClientOfflineAndRetrying) {
    // The text in sent goes out raw, without FrameCodec, so a case can break the framing itself.
    struct Case {
        std::string name, sent;
        bool closeAfter;
    };
    // The third case announces 40 bytes and delivers 4, so 36 are still owed when the connection
    // closes. The last sends nothing, which leaves the answer time-out as the only thing that can
    // end it.
    for (const Case& c : std::vector<Case>{{"garbage", "hello there\r\n\r\nmore", false},
                                           {"header too long", std::string(5000, '{'), false},
                                           {"closed mid-frame", "{\"len\":40}\r\n\r\nR;GN", true},
                                           {"never answers", "", false}}) {
        SCOPED_TRACE(c.name);
        Reset();
        // 0.3 seconds instead of the default 20, so that the silent case is over quickly.
        NetworkClient client(Settings(0.3));
        client.StartClient();
        const int t = text.Accept();
        ASSERT_TRUE(WaitForEvent(client, LinkEvent::Connected));
        EXPECT_FALSE(client.IsConnecting());
        LoopbackServer::Write(t, c.sent);
        if (c.closeAfter) ::shutdown(t, SHUT_RDWR);
        ASSERT_TRUE(WaitForEvent(client, LinkEvent::Disconnected));
        EXPECT_FALSE(client.IsConnecting()) << "a lost connection is not an attempt";
        EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Offline);
        EXPECT_EQ(Network::ReceivedMessageCount(), 0u);

        // The same client object is started again: a lost connection must leave it able to open a
        // new one.
        client.StartClient();
        ASSERT_GE(text.Accept(), 0);
        EXPECT_TRUE(WaitForEvent(client, LinkEvent::Connected));
    }
}

// A server that takes the connection but never answers the TLS handshake: the attempt lasts until
// its time-out, and the router reports it as under way for the transport in use.
TEST_F(NetworkClientTest, AnAttemptIsUnderWayFromItsStartUntilItsOutcome) {
    // The listener accepts at TCP level and then stays silent, so the attempt hangs in the
    // handshake. One second bounds that wait.
    NetworkClient::Settings s = Settings();
    s.address = "tls://127.0.0.1:" + std::to_string(text.port);
    s.connectTimeoutSeconds = 1;
    auto client = std::make_shared<NetworkClient>(s);
    Network::NETWORK_TYPE = Network::NETWORK_TCP;
    Network::SetTransport(Network::NETWORK_TCP, client);
    EXPECT_FALSE(Network::isConnecting());
    Network::ConnectServer();
    EXPECT_TRUE(client->IsConnecting());
    EXPECT_TRUE(Network::isConnecting());
    ASSERT_GE(text.Accept(), 0);
    ASSERT_TRUE(WaitForEvent(*client, LinkEvent::ConnectFailed));
    EXPECT_FALSE(Network::isConnecting());
    EXPECT_FALSE(Network::isConnected());
    // Network is static and shares ownership of the client, so the slot is emptied to keep the
    // client from outliving the test.
    Network::SetTransport(Network::NETWORK_TCP, nullptr);
}

TEST_F(NetworkClientTest, FailedAttemptsGrowTheListAndMoveTheIndexWithinIt) {
    text.StopListening();
    NetworkClient client(Settings());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // StartClient returns true although the port refuses connections: it reports that an
        // attempt began, and the outcome comes later as an event.
        ASSERT_TRUE(client.StartClient());
        ASSERT_TRUE(WaitForEvent(client, LinkEvent::ConnectFailed));
        EXPECT_FALSE(client.IsConnecting()) << "a failed attempt is over";
    }
    EXPECT_EQ(client.ListIPServers(), (std::vector<std::string>{"127.0.0.1", "127.0.0.1"}));
    EXPECT_EQ(client.SERVER_IND(), 1);
    EXPECT_EQ(client.GetCurrentServerIP(), "127.0.0.1");
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Offline);
    // The index stands on the last of two entries, so the step wraps from 1 to 0.
    client.ChangeServerInd();
    EXPECT_EQ(client.SERVER_IND(), 0);
}

} // namespace
} // namespace kerno
