/*
 * Checks the routing rules of the static Network class without opening a socket. A recording
 * transport and a local-room callback take the place of the two destinations, so a test sees which
 * one a message reached and in which form. In single mode the room letters stay local while lobby
 * and profile messages go to the transport; online, the transport chosen by NETWORK_TYPE gets them
 * all. Text for the table ends in the received queue, which is also tested directly, including
 * from several threads. Router, mode flags and queue are shared static state, so the fixture
 * resets them around each test.
 */
#include "net/Network.h"

#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "tests/base/LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kerno {
namespace {

// A client that records what it is asked to do.
class FakeTransport : public Transport {
public:
    // Counts the call even when the start is set to fail, so starts is the number of attempts and
    // not of successes.
    bool StartClient() override {
        ++starts;
        return startSucceeds;
    }
    void SendStrMsg(const std::string& text) override { texts.push_back(text); }
    void SendMsg(const MessageStruct& msg) override { records.push_back(msg); }
    void ServerDisconnect() override { ++disconnects; }
    void ChangeServerInd() override { ++serverChanges; }

    bool startSucceeds = true;
    int starts = 0, disconnects = 0, serverChanges = 0;
    // Texts and records are kept apart so that a test can tell whether a message left through
    // SendStrMsg or SendMsg.
    std::vector<std::string> texts;
    std::vector<MessageStruct> records;
};

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before and after each test. Callbacks registered by a test capture its local variables
    // by reference, so none may stay registered once the test is over. The state it sets is single
    // mode, offline, TCP selected and both transport slots empty.
    static void Reset() {
        Network::SetLocalRoom(nullptr);
        Network::SetTransport(Network::NETWORK_TCP, nullptr);
        Network::SetTransport(Network::NETWORK_WEBSOCKET, nullptr);
        Network::NETWORK_TYPE = Network::NETWORK_TCP;
        Network::ConnectionStatus = Network::NetworkStatus::Offline;
        Network::isServerReady = false;
        Network::onClientStarted = nullptr;
        Network::ClearReceivedMessages();
        DataManager::isSingleMode = true;
        DataManager::isLastEvent = false;
    }
    // Network and the test share the transport, so the test can still inspect it after the router
    // has used it. The default slot matches the NETWORK_TYPE that Reset selects.
    std::shared_ptr<FakeTransport> Plug(int type = Network::NETWORK_TCP) {
        auto t = std::make_shared<FakeTransport>();
        Network::SetTransport(type, t);
        return t;
    }
    // Fills just the destination, the code and an ordinary sender; the other fields keep the
    // defaults of MessageStruct.
    static MessageStruct Msg(const std::string& dest, const std::string& code) {
        MessageStruct m;
        m.Dest = dest;
        m.CodeMsg = code;
        m.PlayerSender = 1002;
        return m;
    }
};

TEST_F(NetworkTest, LocalLettersOnlyInSingleMode) {
    for (const char* dest : {"S", "R", "P"}) EXPECT_TRUE(Network::isLocalNetworkServer(dest)) << dest;
    for (const char* dest : {"L", "F", ""}) EXPECT_FALSE(Network::isLocalNetworkServer(dest)) << dest;
    // The letter alone does not decide: with single mode off, even S counts as remote.
    DataManager::isSingleMode = false;
    EXPECT_FALSE(Network::isLocalNetworkServer("S"));
}

TEST_F(NetworkTest, SingleModeHandsRoomMessagesToTheRoomAtOnce) {
    auto transport = Plug();
    std::vector<std::string> handled;
    Network::SetLocalRoom([&](const MessageStruct& m) {
        handled.push_back(m.CodeMsg);
        EXPECT_EQ(Network::ReceivedMessageCount(), 0u); // nothing queued by the call itself
        // The room answers from inside the call, as the room server does.
        MessageStruct answer = Msg("P", Consts::EV_PLAYER_PLAY_CARD);
        answer.PlayerSender = -99;
        // The answer is serialized here, and SendStrMsg reads it back and serializes it again
        // before queueing it. It goes to P, so it is queued instead of calling the room a second
        // time.
        Network::SendStrMsg(answer.Serialize(), "P");
    });
    // The room runs inside this call, so its effects can be checked on the next line without
    // waiting.
    Network::SendMsg(Msg("S", Consts::EV_PLAYER_PLAY_CHOOSE_CARD));
    EXPECT_EQ(handled, std::vector<std::string>{"PCC"});
    // The answer crossed two text forms: its -99 sender arrives as an empty field.
    EXPECT_EQ(Network::ReceivedMessages(), std::vector<std::string>{";;P;PPC;;;;;;;;;;;;;;"});
    // A message handled locally must not reach the plugged transport as well.
    EXPECT_TRUE(transport->records.empty() && transport->texts.empty());
}

TEST_F(NetworkTest, LobbyAndProfileMessagesLeaveEvenInSingleMode) {
    auto transport = Plug();
    bool roomCalled = false;
    Network::SetLocalRoom([&](const MessageStruct&) { roomCalled = true; });
    Network::SendMsg(Msg("F", Consts::EV_PROFILE_PLAYER_ASK_LOGIN));
    // Text bound for the transport leaves unchanged, whereas text for the table is read and
    // serialized again on its way to the queue.
    Network::SendStrMsg("0;0;L;LCAAR", "L");
    ASSERT_EQ(transport->records.size(), 1u);
    EXPECT_EQ(transport->records[0].CodeMsg, "FPAL");
    EXPECT_EQ(transport->texts, std::vector<std::string>{"0;0;L;LCAAR"});
    EXPECT_FALSE(roomCalled);
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
}

TEST_F(NetworkTest, OnlineEverythingGoesToTheTransportInUse) {
    auto tcp = Plug(Network::NETWORK_TCP);
    // Both slots are filled, so the result depends on NETWORK_TYPE and not on which transport
    // happens to exist.
    auto ws = Plug(Network::NETWORK_WEBSOCKET);
    bool roomCalled = false;
    Network::SetLocalRoom([&](const MessageStruct&) { roomCalled = true; });
    DataManager::isSingleMode = false;
    // S and R would stay local in single mode. Online they leave, each in the form it was sent:
    // the struct into records, the text into texts.
    Network::SendMsg(Msg("S", Consts::EV_PLAYER_PLAY_CHOOSE_CARD));
    Network::SendStrMsg(Msg("R", Consts::EV_ROOM_MSG_CHAT).Serialize(), "R");
    EXPECT_EQ(tcp->records.size(), 1u);
    EXPECT_EQ(tcp->texts.size(), 1u);

    // Changing the type is enough to redirect the next send; nothing has to be plugged in again.
    Network::NETWORK_TYPE = Network::NETWORK_WEBSOCKET;
    Network::SendMsg(Msg("S", Consts::EV_ROOM_PAUSE));
    EXPECT_EQ(ws->records.size(), 1u);
    EXPECT_FALSE(roomCalled);
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
}

TEST_F(NetworkTest, MessagesWithNowhereToGoAreDropped) {
    LogCapture log;
    // No table: local messages are dropped with their code.
    Network::SendMsg(Msg("S", Consts::EV_START_GAME));
    // Reset left no room registered, so this message and the one before it have no receiver. The
    // log line carries the message code, here RME.
    Network::SendMsg(Msg("R", Consts::EV_ROOM_MSG_EMOJ));
    EXPECT_TRUE(log.Contains("Msg Ignored:GS"));
    EXPECT_TRUE(log.Contains("Msg Ignored:RME"));
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);

    // No client plugged in, or an unknown transport number: silently dropped.
    DataManager::isSingleMode = false;
    Network::SendMsg(Msg("S", Consts::EV_START_GAME));
    // From here a transport is present, so only the unknown number 9 can keep the messages away
    // from it.
    auto tcp = Plug();
    Network::NETWORK_TYPE = 9;
    Network::SendMsg(Msg("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS));
    Network::SendStrMsg("x", "F");
    EXPECT_TRUE(tcp->records.empty() && tcp->texts.empty());
}

TEST_F(NetworkTest, LocalTextForTheTableIsQueuedEvenWhenUnreadable) {
    Network::SetLocalRoom([](const MessageStruct&) {});
    LogCapture log;
    // Just four fields: the read stops short and logs an error. The fields it did get are kept and
    // the missing ones are written out empty, which gives the run of semicolons in the queued
    // text.
    Network::SendStrMsg("3;4;R;HE", "R");
    // The read failed but what was read still travels.
    EXPECT_EQ(Network::ReceivedMessages(), std::vector<std::string>{"3;4;R;HE;;;;;;;;;;;;;;"});
    EXPECT_TRUE(log.Contains("****** DeSerialize Error on 3;4;R;HE"));
}

TEST_F(NetworkTest, RoomMayUnregisterWhileHandling) {
    int calls = 0;
    Network::SetLocalRoom([&](const MessageStruct&) {
        ++calls;
        // This replaces the registered callable while it is still running, so the router must not
        // rely on its stored copy until the call returns.
        Network::SetLocalRoom(nullptr);
    });
    Network::SendMsg(Msg("S", Consts::EV_ROOM_CONTINUE));
    // With the room gone, the second message is dropped and calls stays at 1.
    Network::SendMsg(Msg("S", Consts::EV_ROOM_CONTINUE));
    EXPECT_EQ(calls, 1);
}

TEST_F(NetworkTest, ConnectStartsTheClientOnlyWhenOffline) {
    auto tcp = Plug();
    int timerResets = 0;
    // Counts how often the hook fires: once for the first start, and not at all for the attempts
    // below that are skipped or fail.
    Network::onClientStarted = [&] { ++timerResets; };
    Network::ConnectServer();
    EXPECT_EQ(tcp->starts, 1);
    EXPECT_EQ(timerResets, 1);
    EXPECT_TRUE(Network::isServerReady);

    // The fake transport does not touch the status, so the test sets it by hand. All three values
    // count as connected and must keep ConnectServer from starting the client again.
    for (auto status : {Network::NetworkStatus::Connected, Network::NetworkStatus::GameToUpdate,
                        Network::NetworkStatus::ConnectedAuthentificated}) {
        Network::ConnectionStatus = status;
        EXPECT_TRUE(Network::isConnected());
        Network::ConnectServer();
    }
    EXPECT_EQ(tcp->starts, 1);

    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    tcp->startSucceeds = false;
    Network::ConnectServer();
    // A start that fails moves to the next server and sets isLastEvent, but does not fire
    // onClientStarted, so timerResets keeps its value of 1.
    EXPECT_EQ(tcp->serverChanges, 1);
    EXPECT_TRUE(DataManager::isLastEvent);
    EXPECT_EQ(timerResets, 1);
}

TEST_F(NetworkTest, ConnectWithoutClientStillMarksTheAttempt) {
    LogCapture log;
    Network::ConnectServer();
    // The flag records that an attempt was made, not that it worked: it is set while isConnected
    // stays false.
    EXPECT_TRUE(Network::isServerReady);
    EXPECT_FALSE(Network::isConnected());
    EXPECT_TRUE(
        log.Contains("ConnectServer: no client for transport " + std::to_string(Network::NETWORK_TYPE)));
}

TEST_F(NetworkTest, DisconnectOnlyWhenConnected) {
    auto tcp = Plug();
    Network::isServerReady = true;
    // While offline the call changes nothing: the transport is not told even though true is
    // passed, and isServerReady keeps its value.
    Network::DisConnectServer(true);
    EXPECT_EQ(tcp->disconnects, 0);
    EXPECT_TRUE(Network::isServerReady);

    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    // The argument says whether the transport is told. With false the status and the ready flag
    // are reset and ServerDisconnect is not called; with true it is.
    Network::DisConnectServer(false);
    EXPECT_EQ(Network::ConnectionStatus, Network::NetworkStatus::Offline);
    EXPECT_EQ(tcp->disconnects, 0);
    EXPECT_FALSE(Network::isServerReady);

    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Network::DisConnectServer(true);
    EXPECT_EQ(tcp->disconnects, 1);
}

TEST_F(NetworkTest, QueueKeepsArrivalOrderAndSupportsScans) {
    for (const char* text : {"a", "b", "c"}) Network::AddReceivedMessage(text);
    // Index 1 is "b", which leaves "a" and "c" in order. Index 5 is out of range and gives false
    // without touching the queue.
    EXPECT_TRUE(Network::RemoveReceivedMessage(1));
    EXPECT_FALSE(Network::RemoveReceivedMessage(5));
    EXPECT_EQ(Network::ReceivedMessages(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Network::TakeReceivedMessage(), "a");
    EXPECT_EQ(Network::ReceivedMessageCount(), 1u);
    Network::ClearReceivedMessages();
    // An empty queue gives nullopt, which keeps it distinct from a message whose text is empty.
    EXPECT_EQ(Network::TakeReceivedMessage(), std::nullopt);
}

TEST_F(NetworkTest, QueueTakesAppendsFromOtherThreads) {
    // The check below reads the writer's number from the first character alone, so Threads must
    // not exceed 10. Together the writers send 4 * 500 = 2000 messages.
    constexpr int Threads = 4, PerThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < PerThread; ++i)
                Network::AddReceivedMessage(std::to_string(t) + ":" + std::to_string(i));
        });
    // The main thread drains meanwhile, as the screens do.
    // A lost message fails the test at the bound instead of hanging the run.
    std::vector<std::string> taken;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (taken.size() < Threads * PerThread && std::chrono::steady_clock::now() < giveUp)
        if (auto text = Network::TakeReceivedMessage()) taken.push_back(*text);
    // Joined before the assertion, which returns early on failure: destroying a std::thread that
    // is still joinable ends the whole program.
    for (auto& w : writers) w.join();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(Threads * PerThread));
    // Each writer's messages keep their order.
    std::vector<int> next(Threads, 0);
    for (const std::string& text : taken) {
        int t = text[0] - '0';
        // For "2:7" the writer is 2 and the text after the colon is 7, which must equal the next
        // number expected from writer 2. Messages of different writers may interleave freely.
        EXPECT_EQ(text.substr(2), std::to_string(next[t]++));
    }
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
}

} // namespace
} // namespace kerno
