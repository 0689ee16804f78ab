#pragma once

#include "gameserver/Store.h"

#include <string>
#include <string_view>

namespace kerno {

// The friends screens' server side: the four tabs' lists in their entry form and the saving of
// relations and likes. The viewer and owner are always the connection's account.
class Friends {
public:
    static constexpr int PageSize = 50;
    static constexpr int MinLikes = -100;
    static constexpr int MaxLikes = 999;

    explicit Friends(Store& store) : store(store) {}

    // "FFSEARCH" s1 for tab scope (1 friends, 2 the others he rated, 3 a search by text, 4 the ids
    // met, joined by ","); page counts pages of a search from 0.
    std::string List(int viewerId, int scope, std::string_view text, std::string_view metIds, int page);
    // "FFSAVE" s1: elements "owner*friend*status*likes*" joined by "/". An element naming another
    // owner is refused with a log line; likes are kept in range. How many were saved.
    int Save(int ownerId, std::string_view saveForm);

    // One entry: id*nickname*first*last*picture*picture type*country*…*viewer*status*likes*; the names
    // only when he counts the viewer as a friend.
    static std::string Entry(const FriendEntry& person, int viewerId);

private:
    Store& store;
};

} // namespace kerno
