#pragma once

#include "gameserver/Accounts.h"
#include "gameserver/AppSettings.h"
#include "gameserver/Lobby.h"
#include "gameserver/PictureDepot.h"
#include "gameserver/RateLimiter.h"
#include "gameserver/SessionHandler.h"
#include "protocol/MessageStruct.h"

#include <boost/asio/io_context.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kerno {

// The game server's application: what each connection may do before and after log-in, accounts,
// the lobby, the online rooms and pictures. Identity always comes from the session: every id a
// message carries is only a claim.
class GameServerApp : public SessionHandler {
public:
    GameServerApp(boost::asio::io_context& io, Outbox& outbox, Accounts& accounts, AppSettings settings);

    void OnOpen(const SessionInfo& session) override;
    void OnFrame(SessionId session, std::string data) override;
    void OnClose(SessionId session) override;
    void OnStopping() override;

    std::size_t RoomCount() { return lobby.RoomCount(); }

private:
    struct ClientSession {
        SessionInfo info;
        int accountId = 0;
        PlayerData profile;
        std::vector<GameStats> stats;
        std::string password; // as this connection sent it: what "FSCL" gives back
        std::string scene;
        int lobbyGameType = -1;
        std::shared_ptr<OnlineRoom> room;
        RateLimiter messages;
        std::size_t dropped = 0;
    };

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
    // Sends the reply; an accepted one binds the session to its account.
    void answer(SessionId id, const AccountReply& reply);
    void bind(SessionId id, const AccountReply& reply);

    // lobby and rooms
    void sceneChanged(SessionId id, const std::string& scene);
    // "LCACR" opens a new room; quick play ("LCAQP") takes a free seat where most people wait first.
    void createRoom(SessionId id, int gameType, bool quickPlay);
    // The person takes the seat; refused, he is at no room again, unless quick play tries are left.
    void seatAt(ClientSession& s, const std::shared_ptr<OnlineRoom>& room, int seat, int quickPlayTries = 0);
    static constexpr int QuickPlayTries = 3;
    void joinRoom(SessionId id, int roomId, int seat);
    void returnToHeldSeat(ClientSession& s);
    // Robot play on his seat; after a dropped connection the seat is handed back when he returns.
    void leaveRoom(ClientSession& s, bool dropped);
    OnlineRoom::Person personOf(const ClientSession& s) const;

    // A profile reply, unless the person sits at an online table (his table would drop it and lose count).
    void sendProfileReply(const ClientSession& s, std::string text);
    ClientSession* find(SessionId id);

    boost::asio::io_context& io;
    Outbox& outbox;
    Accounts& accounts;
    const AppSettings settings;
    Lobby lobby;
    PictureDepot pictures;

    std::mutex lock;
    std::unordered_map<SessionId, ClientSession> sessions;
    std::unordered_map<int, SessionId> sessionOfAccount;
    std::unordered_map<int, int> heldRoomOf; // account → room keeping his seat after a drop
    std::unordered_map<std::string, RateLimiter> loginsByAddress;
};

} // namespace kerno
