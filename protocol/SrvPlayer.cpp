/*
 * Checks nicknames through UnicodeRules and formats numbers through MessageStruct.
 */
#include "protocol/SrvPlayer.h"

#include "protocol/MessageStruct.h"
#include "protocol/UnicodeRules.h"

namespace kerno {

bool SrvPlayer::IsValidNickname(std::string_view nickname) {
    if (!UnicodeRules::IsLettersAndDigits(nickname)) return false;
    // Lowered once so that the tests below ignore case: "Auto5" is refused as "auto5". The words
    // are refused anywhere in the name.
    const std::string lower = UnicodeRules::Lower(nickname);
    if (lower.starts_with("auto") || lower.starts_with("ker")) return false;
    for (const char* word : {"sex", "zob", "maniaque", "maniak"})
        if (lower.find(word) != std::string::npos) return false;
    return true;
}

std::string SrvPlayer::str(int n) {
    return MessageStruct::str(n);
}

} // namespace kerno
