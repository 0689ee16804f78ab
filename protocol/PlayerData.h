#pragma once

#include <string>

namespace kerno {

// The player's profile, as stored and as carried (scrambled JSON) to the server.
// Members are in the order of its JSON form.
class PlayerData {
public:
    int Id = 0;
    std::string NickName;
    std::string Password;
    std::string PlayerSex;
    std::string PlayerFirstName;
    std::string PlayerLastName;
    std::string PlayerCountryCode;
    std::string PlayerCountry;
    std::string PlayerCity;
    std::string PlayerEMAIL;
    std::string PlayerAvatarFileName;
    std::string PlayerAvatarType;
    std::string DateFirstConnexion = Now();
    int PlayerMoney = 0;
    std::string IP_port = " ";
    bool isServerSingUpDone = false;
    std::string PlayerLevels;
    std::string LastUpdate = Now();

    // The local time as "yyyyMMdd HH:mm:ss".
    static std::string Now();

    bool operator==(const PlayerData&) const = default;
};

} // namespace kerno
