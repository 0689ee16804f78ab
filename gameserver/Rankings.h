#pragma once

#include "gameserver/Store.h"

#include <string>
#include <string_view>

namespace kerno {

// The leaderboards' server side: the "FLRESP" entry list of a kind, the filters read from the
// requester's stored profile, never from the request.
class Rankings {
public:
    explicit Rankings(Store& store) : store(store) {}

    // gameText: "" for all games, else the game code; any other text is refused (nullopt, logged).
    std::optional<std::string> Reply(int requesterId, int scope, std::string_view gameText);

    // kind*rank*id*nickname*level*country*…*…*picture*picture type*score
    static std::string Entry(int scope, const RankQuery::Entry& e);

private:
    Store& store;
};

} // namespace kerno
