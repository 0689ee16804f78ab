#include "gameserver/AccountReply.h"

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
        return "TryAgainLater";
    case Refusal::None:
        break;
    }
    return "LoginIncorrect";
}

} // namespace kerno
