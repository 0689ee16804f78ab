#pragma once

#include <string>

namespace kerno {

// One line of the friends screen: the listed player and the player's relation to him.
struct FreindStruct {
    int IdPlayer = 0;
    int IdFreind = 0;
    int Status = 0; // 1 friend, 0 or less not
    int NbLike = 0;
    bool isUpdates = false;
    std::string NickName;
    std::string PictureType;
    std::string PictureName;
};

} // namespace kerno
