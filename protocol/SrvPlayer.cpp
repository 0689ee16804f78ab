#include "protocol/SrvPlayer.h"

#include "protocol/MessageStruct.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kerno {

bool SrvPlayer::IsValidNickname(std::string_view nickname) {
    icu::UnicodeString name =
        icu::UnicodeString::fromUTF8(icu::StringPiece(nickname.data(), nickname.size()));
    for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
        UChar32 c = name.char32At(i);
        if (!u_isalpha(c) && !u_isdigit(c)) return false;
    }
    std::string lower;
    name.toLower(icu::Locale::getRoot()).toUTF8String(lower);
    if (lower.starts_with("auto") || lower.starts_with("ker")) return false;
    for (const char* word : {"sex", "zob", "maniaque", "maniak"})
        if (lower.find(word) != std::string::npos) return false;
    return true;
}

std::string SrvPlayer::str(int n) {
    return MessageStruct::str(n);
}

} // namespace kerno
