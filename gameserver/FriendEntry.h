#pragma once

#include <string>

namespace kerno {

// Another person as the friends screens list him for one viewer: what his profile shows publicly, the
// viewer's own relation to him, and whether he counts the viewer among his friends.
struct FriendEntry {
    int id = 0;
    std::string nickname;
    std::string firstName;
    std::string lastName;
    std::string avatarFile;
    std::string avatarType;
    std::string countryCode;
    int status = 0; // the viewer's relation: 1 friend, 0 not
    int likes = 0;
    bool friendOfViewer = false; // he marked the viewer as his friend

    bool operator==(const FriendEntry&) const = default;
};

} // namespace kerno
