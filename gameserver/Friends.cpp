/*
 * Turns the store's people into the text the friends screens read, and the saved form back into
 * relations. List picks the people for a tab and joins their Entry texts, while Save cuts its form
 * at the same two separators, "/" between elements and "*" between fields, and checks each element
 * before the store gets it.
 */
#include "gameserver/Friends.h"

#include "base/Log.h"
#include "gameserver/PersonText.h"
#include "protocol/TextFields.h"

#include <algorithm>

namespace kerno {

namespace {

constexpr std::size_t MaxSavedElements = 100;
constexpr std::size_t MaxSearchBytes = 32;

std::string Joined(const std::vector<FriendEntry>& people, int viewerId) {
    std::string text;
    for (const FriendEntry& p : people) {
        // An entry always holds its stars, so an empty text can only mean that this is the first
        // person.
        if (!text.empty()) text += '/';
        text += Friends::Entry(p, viewerId);
    }
    return text;
}

} // namespace

std::string Friends::Entry(const FriendEntry& p, int viewerId) {
    const bool named = p.friendOfViewer;
    // The order is the wire format. Twelve fields give eleven stars, and the empty last field is
    // what ends the entry with a star after the likes.
    const std::vector<std::string> fields = {std::to_string(p.id),
                                             PersonText::Shown(p.nickname),
                                             named ? PersonText::Shown(p.firstName) : "",
                                             named ? PersonText::Shown(p.lastName) : "",
                                             PersonText::Clean(p.avatarFile),
                                             PersonText::Clean(p.avatarType),
                                             PersonText::Clean(p.countryCode),
                                             "",
                                             std::to_string(viewerId),
                                             std::to_string(p.status),
                                             std::to_string(p.likes),
                                             ""};
    std::string entry;
    for (std::size_t k = 0; k < fields.size(); ++k) entry += (k ? "*" : "") + fields[k];
    return entry;
}

std::string Friends::List(int viewerId, int scope, std::string_view text, std::string_view metIds, int page) {
    switch (scope) {
    case 1:
        return Joined(store.FriendsOf(viewerId, true), viewerId);
    case 2:
        return Joined(store.FriendsOf(viewerId, false), viewerId);
    case 3: {
        // Trimmed and cut to MaxSearchBytes first; a search with nothing left returns an empty
        // list without asking the store. A negative page counts as 0, and page 2 skips 100 people.
        const std::string wanted = PersonText::Clean(PersonText::Trimmed(text), MaxSearchBytes);
        if (wanted.empty()) return "";
        return Joined(store.SearchPeople(viewerId, wanted, PageSize, std::max(page, 0) * PageSize), viewerId);
    }
    case 4: {
        std::vector<FriendEntry> met;
        for (const std::string& part : TextFields::Split(metIds, ',')) {
            // The cap counts people found, not ids read: ids that are not positive, are the
            // viewer's own or have no person take no place.
            if (met.size() >= PageSize) break;
            const int id = TextFields::IntOrZero(part);
            if (id <= 0 || id == viewerId) continue;
            if (auto person = store.PersonFor(viewerId, id)) met.push_back(*person);
        }
        return Joined(met, viewerId);
    }
    default:
        Log::w("Friends: no tab " + std::to_string(scope), 4);
        return "";
    }
}

int Friends::Save(int ownerId, std::string_view saveForm) {
    int saved = 0;
    std::size_t elements = 0;
    for (const std::string& element : TextFields::Split(saveForm, '/')) {
        if (PersonText::Trimmed(element).empty()) continue;
        // Blank elements are not counted, but malformed and refused ones are. The 101st ends the
        // loop, and what was saved before it stays saved.
        if (++elements > MaxSavedElements) {
            Log::w("Friends: account " + std::to_string(ownerId) + " saved more than " +
                       std::to_string(MaxSavedElements) + " lines at once; the rest ignored",
                   5);
            break;
        }
        const std::vector<std::string> f = TextFields::Split(element, '*');
        if (f.size() < 4) continue;
        const int claimedOwner = TextFields::IntOrZero(f[0]);
        // The owner in the form is only compared, never used for saving; a mismatch skips this
        // element and the rest still go on.
        if (claimedOwner != ownerId) {
            Log::w("Friends: account " + std::to_string(ownerId) + " tried to save a relation of account " +
                       std::to_string(claimedOwner) + "; refused",
                   5);
            continue;
        }
        const int friendId = TextFields::IntOrZero(f[1]);
        // For owner 3, "3*8*5*1200*" saves friend 8 with status 1 and likes 999: a positive status
        // becomes 1, anything else 0, and likes are clamped at both ends.
        const int status = TextFields::IntOrZero(f[2]) > 0 ? 1 : 0;
        const int likes = std::clamp(TextFields::IntOrZero(f[3]), MinLikes, MaxLikes);
        if (store.SaveFriend(ownerId, friendId, status, likes))
            ++saved;
        else
            Log::w("Friends: account " + std::to_string(ownerId) + " has no relation to save with " +
                       std::to_string(friendId),
                   4);
    }
    return saved;
}

} // namespace kerno
