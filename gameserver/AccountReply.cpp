/*
 * Turns the outcome of an account request into the one message the client gets. ToMessage picks
 * the code by kind and fills only the fields that kind uses. For a refusal it takes the text key
 * from RefusalKey, so number and key come from the same reason.
 */
#include "gameserver/AccountReply.h"

#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"

namespace kerno {

std::string_view AccountReply::RefusalKey(Refusal reason) {
    switch (reason) {
    case Refusal::NicknameTooShort:
        return "ChooseNicknameMin3Letters";
    case Refusal::NicknameInvalid:
        return "InvalidReservedNickname";
    case Refusal::NicknameTaken:
        return "NicknameTaken";
    case Refusal::EmailInvalid:
        return "PasswordRecoveryEmail";
    case Refusal::EmailTaken:
        return "EmailTaken";
    case Refusal::PasswordEmpty:
        return "Please choose your Password";
    case Refusal::TooManyAttempts:
        return "TooManyAttempts";
    case Refusal::Unreadable:
    case Refusal::NotLoggedIn:
    case Refusal::StoreFailed:
    case Refusal::ServerBusy:
        // Four reasons share this key, so only i1 tells them apart: StoreFailed travels as 10 with
        // "TryAgainLater".
        return "TryAgainLater";
    case Refusal::None:
        break;
    }
    // None ends here, so a default-built reply goes out as a refusal with i1 0 and this key.
    return "LoginIncorrect";
}

MessageStruct AccountReply::ToMessage() const {
    MessageStruct m;
    m.Dest = "F";
    // Stays for both refusing kinds, which have no account to name; Accepted overwrites it.
    m.PlayerTarget = -99;
    switch (kind) {
    case Kind::Accepted:
        m.CodeMsg = Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN;
        m.PlayerTarget = profile.Id;
        m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
        m.s1 = GameStats::GameStatsToString(stats);
        break;
    case Kind::VersionTooOld:
        m.CodeMsg = Consts::EV_PROFILE_SERVER_REFUSE_VERSION;
        break;
    case Kind::Refused:
        m.CodeMsg = Consts::EV_PROFILE_SERVER_REFUSE_LOGIN;
        m.i1 = static_cast<int>(reason);
        m.s1 = std::string(RefusalKey(reason));
        break;
    }
    return m;
}

} // namespace kerno
