/*
 * Turns a message into one line of text and back, and swaps a player's id inside a stored message.
 * Two parallel tables of member pointers fix the field order; writing and reading walk the same
 * index through both, so a change to the tables changes both directions together. Text is copied
 * as it stands, while 0 and -99 are both written as nothing, so a -99 reads back as 0.
 */
#include "protocol/MessageStruct.h"

#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"

#include <array>
#include <charconv>

namespace kerno {

namespace {

constexpr std::size_t FieldCount = 18;

// The fields in the order of the text form; nullptr in one table marks a field of the other kind.
using M = MessageStruct;
// Each index must be set in exactly one of the two tables: the loops test kTexts first and
// otherwise follow kInts, so a slot null in both would go through a null member pointer. handNo
// precedes trickNo here, unlike in the class.
constexpr std::array<int M::*, FieldCount> kInts = {
    &M::RoomId, &M::MsgNo, nullptr,    nullptr,     &M::PlayerSender, &M::PlayerTarget,
    &M::i1,     &M::i2,    &M::i3,     &M::i4,      nullptr,          nullptr,
    nullptr,    nullptr,   &M::handNo, &M::trickNo, &M::playerOrder,  nullptr};
constexpr std::array<std::string M::*, FieldCount> kTexts = {
    nullptr, nullptr, &M::Dest, &M::CodeMsg, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, &M::s1,  &M::s2,   &M::s3,      &M::s4,  nullptr, nullptr, nullptr, &M::x};

// The field form of an integer appended: nothing for 0 and -99 (none), else decimal.
void AppendNumber(std::string& out, int n) {
    if (n == 0 || n == -99) return;
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code is not looked at.
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

} // namespace

std::string MessageStruct::str(int n) {
    std::string text;
    AppendNumber(text, n);
    return text;
}

std::string MessageStruct::Serialize() const {
    // Upper bound for the numbers and separators: 11 characters is the longest integer. With the
    // text lengths added, the string is allocated once.
    std::size_t size = FieldCount * (DataManager::MSG_SEP.size() + 11);
    for (auto text : kTexts)
        if (text) size += (this->*text).size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < FieldCount; ++i) {
        if (i > 0) out += DataManager::MSG_SEP;
        if (kTexts[i])
            out += this->*kTexts[i];
        else
            AppendNumber(out, this->*kInts[i]);
    }
    return out;
}

bool MessageStruct::DeSerialize(std::string_view text) {
    // Splits at the first character of MSG_SEP alone, so the separator has to stay one character
    // long for Serialize and this method to agree.
    std::vector<std::string> pieces = TextFields::Split(text, DataManager::MSG_SEP[0]);
    for (std::size_t i = 0; i < FieldCount; ++i) {
        if (i >= pieces.size()) {
            TextFields::LogTooFewPieces(text, pieces.size(), FieldCount);
            return false;
        }
        if (kTexts[i])
            this->*kTexts[i] = std::move(pieces[i]);
        else
            this->*kInts[i] = TextFields::IntOrZero(pieces[i]);
    }
    return true;
}

void MessageStruct::ChangerPlayerId(int old_user_id, int new_user_id) {
    auto change = [&](int& field) {
        if (field == old_user_id) field = new_user_id;
    };
    // Whole values only: 15 stays when 5 changes.
    const std::string oldText = std::to_string(old_user_id);
    // Rebuilds the list with the same separators, so empty values keep their place. With 5 changed
    // to -2, "5:15" becomes "-2:15".
    auto changeValues = [&](std::string& text) {
        std::vector<std::string> values = TextFields::Split(text, DataManager::MSG_SEP_SCORE[0]);
        text.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) text += DataManager::MSG_SEP_SCORE;
            text += values[i] == oldText ? std::to_string(new_user_id) : values[i];
        }
    };
    // Sender and target are changed whatever the code. The other fields hold ids only under
    // certain codes, so each is tested against CodeMsg first; otherwise a plain number equal to
    // the old id would be rewritten.
    change(PlayerSender);
    change(PlayerTarget);
    if (CodeMsg == Consts::EV_TRICK_END) change(i2);
    if (CodeMsg == Consts::EV_HAND_END) {
        change(i2);
        changeValues(x);
    }
    if (CodeMsg == Consts::EV_CARD_DISTRIBUTION) {
        for (int* field : {&i1, &i2, &i3, &i4}) change(*field);
    }
    // The drawer, the skipped seat, the seat switching robot play; the Leekha gifts' receivers.
    if (CodeMsg == Consts::EV_SEND_PICKED_CARD || CodeMsg == Consts::EV_UNO_SKIP_ANIMATION ||
        CodeMsg == Consts::EV_PLAYER_AUTO)
        change(i1);
    if (CodeMsg == Consts::EV_BID_END) changeValues(s3);
}

std::string MessageStruct::ReplaceAtBeginning(std::string_view text, std::string_view oldPrefix,
                                              std::string_view newPrefix) {
    // Only the start is replaced, later occurrences stay; an empty oldPrefix puts newPrefix in
    // front.
    if (!text.starts_with(oldPrefix)) return std::string(text);
    return std::string(newPrefix) + std::string(text.substr(oldPrefix.size()));
}

} // namespace kerno
