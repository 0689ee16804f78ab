#include "EchoServer.h"
#include "LoopbackClient.h"

#include <gtest/gtest.h>
#include <thread>

namespace kerno {

namespace {

class Transport : public ::testing::Test {
protected:
    void Start(const GameServerSettings& settings = EchoServer::Loopback()) {
        echo = std::make_unique<EchoServer>(settings);
        ASSERT_TRUE(echo->started);
    }

    std::unique_ptr<EchoServer> echo;
};

} // namespace

TEST_F(Transport, FramesSplitAcrossWritesAndSeveralInOneWriteAreAnsweredInOrder) {
    Start();
    LoopbackClient client(echo->server.TextPort());
    ASSERT_TRUE(client.connected);
    const std::string frame = FrameCodec::Encode("one");
    ASSERT_TRUE(client.SendRaw(frame.substr(0, 4)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(client.SendRaw(frame.substr(4) + FrameCodec::Encode("two") + FrameCodec::Encode("x#y")));
    EXPECT_EQ(client.Read(), "echo:one");
    EXPECT_EQ(client.Read(), "echo:two");
    EXPECT_EQ(client.Read(), "echo:x#y"); // a client frame is one message, never split at "#"
    ASSERT_TRUE(client.Send("BATCH"));
    // Several messages in one frame joined by "#", under a header holding only the length.
    EXPECT_EQ(client.ReadBytes(21), "{\"len\":8}\r\n\r\nm1#m2#m3");
}

TEST_F(Transport, FramesQueuedWhileWritesAreInFlightArriveWholeAndInOrder) {
    GameServerSettings settings = EchoServer::Loopback();
    settings.limits.gatherBytes = 8 * 1024; // several gathered writes, each of a few frames
    Start(settings);
    LoopbackClient reader(echo->server.TextPort());
    ASSERT_TRUE(reader.Send("MANY"));
    // Not reading for a while: the socket's buffers fill, the rest waits in the connection's queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::string& expected : EchoApplication::ManyFrames()) ASSERT_EQ(reader.Read(), expected);
    ASSERT_TRUE(reader.Send("after"));
    EXPECT_EQ(reader.Read(), "echo:after");
}

TEST_F(Transport, ABrokenFrameClosesOnlyItsConnection) {
    Start();
    LoopbackClient player(echo->server.TextPort());
    ASSERT_TRUE(player.Send("hello"));
    ASSERT_EQ(player.Read(), "echo:hello");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"oversized header", std::string(2000, 'x')},
        {"non-JSON header", "hello\r\n\r\n"},
        {"negative length", "{\"len\":-5}\r\n\r\n"},
        {"data over the limit", "{\"len\":99999999}\r\n\r\n"},
    };
    int closed = 0;
    for (const auto& c : cases) {
        LoopbackClient intruder(echo->server.TextPort());
        ASSERT_TRUE(intruder.SendRaw(c.bytes)) << c.what;
        EXPECT_TRUE(intruder.Closed()) << c.what;
        EXPECT_TRUE(echo->app.WaitClosed(++closed)) << c.what;
        ASSERT_TRUE(player.Send(c.what));
        EXPECT_EQ(player.Read(), std::string("echo:") + c.what);
    }
    EXPECT_EQ(echo->server.Metrics().RefusedFrames(), 4u);
}

TEST_F(Transport, TheTextPortTakesPicturesUpToThePictureLimitAndThePicturePortFramesToo) {
    Start();
    LoopbackClient text(echo->server.TextPort());
    const std::string picture = "I;Pictures;P_1.png" + std::string(32, ' ') + std::string(100 * 1024, 'p');
    // Large, small, large: a connection's reads grow and shrink with what it is sent.
    for (const std::string& frame : {picture, std::string("short"), picture + "q"}) {
        ASSERT_TRUE(text.Send(frame));
        EXPECT_EQ(text.Read(), frame.starts_with("I;") ? frame : "echo:" + frame);
    }
    LoopbackClient pictures(echo->server.PicturePort());
    ASSERT_TRUE(pictures.Send("I;Flag;FR"));
    EXPECT_EQ(pictures.Read(), "I;Flag;FR");
}

TEST_F(Transport, AReaderThatFallsBehindIsDisconnectedAndItsQueueStaysBounded) {
    GameServerSettings settings = EchoServer::Loopback();
    settings.limits.maxQueuedBytes = 256 * 1024;
    Start(settings);
    LoopbackClient slow(echo->server.TextPort());
    slow.SetReceiveBuffer(4096);
    LoopbackClient other(echo->server.TextPort());
    ASSERT_TRUE(slow.Send("FLOOD")); // 100 MB offered, never read
    EXPECT_TRUE(echo->app.WaitClosed(1));
    EXPECT_EQ(echo->app.RefusedSends(), 1);
    EXPECT_TRUE(slow.Closed());
    ASSERT_TRUE(other.Send("still here"));
    EXPECT_EQ(other.Read(), "echo:still here");
}

TEST_F(Transport, ASessionThatDoesNotLogInInTimeIsClosedAndOneThatDoesStays) {
    GameServerSettings settings = EchoServer::Loopback();
    settings.limits.loginTimeout = std::chrono::seconds(1);
    Start(settings);
    LoopbackClient silent(echo->server.TextPort());
    LoopbackClient player(echo->server.TextPort());
    ASSERT_TRUE(player.Send("LOGIN"));
    ASSERT_EQ(player.Read(), "OK");
    EXPECT_TRUE(silent.Closed());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(player.Send("after"));
    EXPECT_EQ(player.Read(), "echo:after");
}

TEST_F(Transport, ConnectionsFromOneAddressAreCapped) {
    GameServerSettings settings = EchoServer::Loopback();
    settings.maxConnectionsPerAddress = 2;
    Start(settings);
    LoopbackClient a(echo->server.TextPort());
    auto b = std::make_unique<LoopbackClient>(echo->server.PicturePort());
    ASSERT_TRUE(echo->app.WaitOpen(2));
    LoopbackClient third(echo->server.TextPort());
    EXPECT_TRUE(third.Closed());
    ASSERT_TRUE(a.Send("first"));
    EXPECT_EQ(a.Read(), "echo:first");
    b.reset(); // gone: room for one more
    ASSERT_TRUE(echo->app.WaitClosed(1));
    LoopbackClient fourth(echo->server.TextPort());
    ASSERT_TRUE(fourth.Send("fourth"));
    EXPECT_EQ(fourth.Read(), "echo:fourth");
}

TEST_F(Transport, AFloodOfMessagesClosesTheConnection) {
    GameServerSettings settings = EchoServer::Loopback();
    settings.limits.messagesPerSecond = 1;
    settings.limits.messageBurst = 5;
    Start(settings);
    LoopbackClient flooder(echo->server.TextPort());
    std::string burst;
    for (int i = 0; i < 20; ++i) burst += FrameCodec::Encode("m" + std::to_string(i));
    ASSERT_TRUE(flooder.SendRaw(burst));
    EXPECT_TRUE(flooder.Closed());
    EXPECT_TRUE(echo->app.WaitClosed(1));
    EXPECT_EQ(echo->app.Frames().size(), 5u);
}

TEST_F(Transport, StoppingLetsTheLastMessageOutThenClosesEverySession) {
    Start();
    LoopbackClient a(echo->server.TextPort()), b(echo->server.TextPort());
    ASSERT_TRUE(echo->app.WaitOpen(2));
    const auto port = echo->server.TextPort();
    echo->server.Stop();
    EXPECT_EQ(a.Read(), "FSDISCONNECT");
    EXPECT_EQ(b.Read(), "FSDISCONNECT");
    EXPECT_TRUE(a.Closed());
    EXPECT_TRUE(b.Closed());
    EXPECT_FALSE(LoopbackClient(port).connected);
}

} // namespace kerno
