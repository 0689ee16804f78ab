#include "protocol/MessageStruct.h"

#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"

#include <array>
#include <charconv>

namespace kerno {

namespace {

constexpr std::size_t FieldCount = 18;

// The fields of a record in the order of its text form; nullptr in one array marks a field of the other kind.
template <typename Record> auto Fields(Record& m) {
    using Int = std::conditional_t<std::is_const_v<Record>, const int*, int*>;
    using Text = std::conditional_t<std::is_const_v<Record>, const std::string*, std::string*>;
    std::array<Int, FieldCount> ints = {&m.RoomId,       &m.MsgNo,       nullptr, nullptr, &m.PlayerSender,
                                        &m.PlayerTarget, &m.i1,          &m.i2,   &m.i3,   &m.i4,
                                        nullptr,         nullptr,        nullptr, nullptr, &m.handNo,
                                        &m.trickNo,      &m.playerOrder, nullptr};
    std::array<Text, FieldCount> texts = {nullptr, nullptr, &m.Dest, &m.CodeMsg, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr,    &m.s1,   &m.s2,
                                          &m.s3,   &m.s4,   nullptr, nullptr,    nullptr, &m.x};
    return std::pair(ints, texts);
}

// The field form of an integer appended: nothing for 0 and -99 (none), else decimal.
void AppendNumber(std::string& out, int n) {
    if (n == 0 || n == -99) return;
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
    auto [ints, texts] = Fields(*this);
    std::size_t size = FieldCount * (DataManager::MSG_SEP.size() + 11);
    for (const std::string* text : texts)
        if (text) size += text->size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < FieldCount; ++i) {
        if (i > 0) out += DataManager::MSG_SEP;
        if (!ints[i]) {
            out += *texts[i];
        } else {
            AppendNumber(out, *ints[i]);
        }
    }
    return out;
}

bool MessageStruct::DeSerialize(std::string_view text) {
    std::vector<std::string> pieces = TextFields::Split(text, DataManager::MSG_SEP[0]);
    auto [ints, texts] = Fields(*this);
    for (std::size_t i = 0; i < FieldCount; ++i) {
        if (i >= pieces.size()) {
            TextFields::LogTooFewPieces(text, pieces.size(), FieldCount);
            return false;
        }
        if (ints[i])
            *ints[i] = TextFields::IntOrZero(pieces[i]);
        else
            *texts[i] = std::move(pieces[i]);
    }
    return true;
}

void MessageStruct::ChangerPlayerId(int old_user_id, int new_user_id) {
    auto change = [&](int& field) {
        if (field == old_user_id) field = new_user_id;
    };
    change(PlayerSender);
    change(PlayerTarget);
    if (CodeMsg == Consts::EV_TRICK_END) change(i2);
    if (CodeMsg == Consts::EV_HAND_END) {
        change(i2);
        // Whole values only: 15 stays when 5 changes.
        const std::string oldText = std::to_string(old_user_id);
        std::vector<std::string> values = TextFields::Split(x, DataManager::MSG_SEP_SCORE[0]);
        x.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) x += DataManager::MSG_SEP_SCORE;
            x += values[i] == oldText ? std::to_string(new_user_id) : values[i];
        }
    }
    if (CodeMsg == Consts::EV_CARD_DISTRIBUTION) {
        for (int* field : {&i1, &i2, &i3, &i4}) change(*field);
    }
}

std::string MessageStruct::ReplaceAtBeginning(std::string_view text, std::string_view oldPrefix,
                                              std::string_view newPrefix) {
    if (!text.starts_with(oldPrefix)) return std::string(text);
    return std::string(newPrefix) + std::string(text.substr(oldPrefix.size()));
}

} // namespace kerno
