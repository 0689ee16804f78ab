#pragma once

#include "gameserver/AccountWorkers.h"
#include "gameserver/Accounts.h"
#include "gameserver/AppSettings.h"
#include "gameserver/Chat.h"
#include "gameserver/Cluster.h"
#include "gameserver/Friends.h"
#include "gameserver/Lobby.h"
#include "gameserver/PictureDepot.h"
#include "gameserver/Rankings.h"
#include "gameserver/RateLimiter.h"
#include "gameserver/RoomRelay.h"
#include "gameserver/SessionHandler.h"
#include "protocol/MessageStruct.h"

#include <boost/asio/io_context.hpp>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kerno {

class ServerMetrics;

// The game server's application: what each connection may do before and after log-in, accounts,
// the lobby, the online rooms and pictures. Identity always comes from the session: every id a
// message carries is only a claim.
class GameServerApp : public SessionHandler {
public:
    // The rooms run on `io`; `metrics`, when given, hears of rooms and failed log-ins.
    GameServerApp(boost::asio::io_context& io, Outbox& outbox, Accounts& accounts, AppSettings settings,
                  ServerMetrics* metrics = nullptr);

    void OnOpen(const SessionInfo& session) override;
    void OnFrame(SessionId session, std::string data) override;
    void OnClose(SessionId session) override;
    void OnStopping() override;

    std::size_t RoomCount() { return lobby.RoomCount(); }
    // Several instances: each log-in claims the account in the cluster, each end releases it; room
    // ids come from the cluster, the lobby lists every instance's rooms, and rooms elsewhere are
    // played through the relay.
    void UseCluster(Cluster* shared);
    // The cluster's notices: another instance logged the account in; a text for a person here.
    void SessionTakenElsewhere(int accountId);
    void DeliverFromCluster(int accountId, std::string text);
    // A relayed room request or frame (`RoomRelay`'s letters).
    void RelayFromCluster(char kind, int accountId, const std::string& from, const std::string& body);
    // This instance's rooms for the directory, and the other instances' as it stands.
    std::vector<std::string> DirectoryLines() { return lobby.DirectoryLines(); }
    void DirectoryFromCluster(const Cluster::Directory& directory);
    double WorstRoomLatenessMs() { return lobby.WorstLatenessMs(); }

private:
    // His seat at a room of another instance, asked for or taken.
    struct RemoteSeat {
        std::string instance;
        int roomId = 0;
        int quickPlayTries = 0;
    };
    struct ClientSession {
        SessionInfo info;
        int accountId = 0;
        PlayerData profile;
        std::string password; // as this connection sent it: what "FSCL" gives back
        std::string scene;
        int lobbyGameType = -1;
        std::shared_ptr<OnlineRoom> room;
        RateLimiter messages;
        std::size_t dropped = 0;
        // An account call of this session is running: its next frames wait for the answer.
        bool accountCallRunning = false;
        std::list<std::string> held;        // empty, it holds no memory (a deque would hold half a kilobyte)
        std::unique_ptr<RemoteSeat> remote; // rarely set: an idle session holds only the pointer
        bool AtTable() const { return room || remote; }
    };

    // A frame past the session's rate and wait: a picture upload or a message.
    void handle(SessionId id, std::string data);
    void dispatch(SessionId id, const MessageStruct& m);
    void dispatchProfile(SessionId id, const MessageStruct& m);
    void dispatchLobby(SessionId id, const MessageStruct& m);
    void toRoom(SessionId id, const MessageStruct& m);
    void upload(SessionId id, std::string_view frame);

    // accounts
    void logIn(SessionId id, const MessageStruct& m);
    void signUp(SessionId id, const MessageStruct& m);
    void save(SessionId id, const MessageStruct& m);
    void deleteAccount(SessionId id);
    // Log-ins and sign-ups of one address are limited, right or wrong: each costs a slow hash.
    bool loginAllowed(SessionId id, std::string& address);
    void refuseTooMany(SessionId id);
    // Runs `call` on an account worker and answers on the session's strand; the session's later
    // frames wait meanwhile. A full queue is refused at once.
    void offload(SessionId id, std::function<AccountReply()> call);
    void accountCallDone(SessionId id, const AccountReply& reply);
    // Sends the reply; an accepted one binds the session to its account.
    void answer(SessionId id, const AccountReply& reply);
    void bind(SessionId id, const AccountReply& reply);
    // Ends a session whose account now plays elsewhere; under the lock.
    void endTakenSession(ClientSession& old, const std::string& where);

    // lobby and rooms
    void sceneChanged(SessionId id, const std::string& scene);
    // "LCACR" opens a new room; quick play ("LCAQP") takes a free seat where most people wait first.
    void createRoom(SessionId id, int gameType, bool quickPlay);
    // The person takes the seat; refused, he is at no room again, unless quick play tries are left.
    void seatAt(ClientSession& s, const std::shared_ptr<OnlineRoom>& room, int seat, int quickPlayTries = 0);
    static constexpr int QuickPlayTries = 3;
    void joinRoom(SessionId id, int roomId, int seat);
    // A local room's seat or a remote one, from the lobby.
    void placeAt(ClientSession& s, const Lobby::Place& place, int quickPlayTries);
    void returnToHeldSeat(ClientSession& s);
    // Back to his seat at the room, here or on another instance.
    void returnTo(ClientSession& s, int roomId);
    // The room keeps a seat for the account, here or on another instance.
    bool seatKeptAt(int roomId, int accountId);
    // The join (or return) relayed to the room's instance; its answer comes as `RoomRelay::Seated`.
    void seatRemote(ClientSession& s, const RemoteRoom& room, int seat, bool returning, int quickPlayTries);
    void remoteSeated(int accountId, const std::string& from, int roomId, bool seated);
    // To the room of his remote seat, false (logged) when it could not be relayed.
    bool relayToRoom(const RemoteSeat& seat, int accountId, char kind, const std::string& body);
    // Robot play on his seat; after a dropped connection the seat is handed back when he returns.
    void leaveRoom(ClientSession& s, bool dropped);
    OnlineRoom::Person personOf(const ClientSession& s) const;

    // friends, chat, leaderboard: false when the code is none of theirs
    bool dispatchCommunity(SessionId id, const MessageStruct& m);
    void sendChat(int accountId, const MessageStruct& m);
    // The unread count to the account's connection, when he is online.
    void sendUnreadCount(int accountId);
    void replyTo(SessionId id, const std::string& code, std::string s1);

    // A profile reply, unless the person sits at an online table (his table would drop it and lose count).
    void sendProfileReply(const ClientSession& s, std::string text);
    ClientSession* find(SessionId id);

    boost::asio::io_context& io;
    Outbox& outbox;
    Accounts& accounts;
    const AppSettings settings;
    Lobby lobby;
    PictureDepot pictures;
    Friends friends;
    Chat chat;
    Rankings rankings;
    Cluster* cluster = nullptr;
    std::unique_ptr<RoomRelay> relay;

    std::mutex lock;
    std::unordered_map<SessionId, ClientSession> sessions;
    std::unordered_map<int, SessionId> sessionOfAccount;
    std::unordered_map<int, int> heldRoomOf; // account → room keeping his seat after a drop
    std::unordered_map<std::string, RateLimiter> loginsByAddress;
    std::unordered_map<int, RateLimiter> chatsByAccount;
    ServerMetrics* const metrics;
    // Last: its threads stop before anything they use goes.
    AccountWorkers workers;
};

} // namespace kerno
