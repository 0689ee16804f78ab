// What the reader at one seat may see of a room message: every card of another seat's hand that the
// rules have not made public becomes HiddenCard::Code, keeping the counts.
#include "protocol/Consts.h"
#include "protocol/HiddenCard.h"
#include "protocol/TextFields.h"
#include "server/SrvRoom.h"

namespace kerno {

namespace {

const char kSep = DataManager::MSG_SEP_SCORE[0];

// "c1:c2:...:" with every code hidden but the last keepLast ones.
std::string HideCodes(const std::string& codes, std::size_t keepLast) {
    std::vector<std::string> pieces = TextFields::Split(codes, kSep);
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    std::string out;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        out += (k + keepLast < pieces.size() ? std::string(HiddenCard::Code) : pieces[k]) + kSep;
    return out;
}

} // namespace

MessageStruct SrvRoom::ViewFor(int seat, const MessageStruct& message) const {
    // The seat an id of a kept message names; robots are -seat.
    const auto seatOf = [this](int id) {
        if (id <= -1 && id >= -4) return -id;
        for (int s = 1; s <= 4; ++s)
            if (getPlayerId(s) == id && (id != 0 || isPersonAt(s))) return s;
        return 0;
    };
    MessageStruct v = message;
    const std::string& code = message.CodeMsg;
    const bool mine = seatOf(message.PlayerTarget) == seat;
    if (code == Consts::EV_CARD_DISTRIBUTION) {
        std::string* hands[] = {&v.s1, &v.s2, &v.s3, &v.s4};
        // Uno: seat 4's list ends with the open card, which everyone sees.
        for (int k = 0; k < 4; ++k)
            if (k + 1 != seat) *hands[k] = HideCodes(*hands[k], isUno() && k == 3 ? 1 : 0);
    } else if (code == Consts::EV_PLAYER_YOUR_TIME_TO_PLAY && !mine) {
        v.s1.clear();
    } else if (code == Consts::EV_BID_YOUR_TIME_TO && !mine) {
        // The proposals are drawn from the mover's hand.
        if (isLeekha()) {
            v.s1.clear();
            v.s2.clear();
            v.s3.clear();
        } else {
            v.i1 = 0;
            v.s2.clear();
        }
    } else if (code == Consts::EV_BID_PLAYER_BID && isLeekha() && !mine) {
        for (std::string* card : {&v.s1, &v.s2, &v.s3})
            if (!card->empty()) *card = std::string(HiddenCard::Code);
    } else if (code == Consts::EV_BID_END && isLeekha()) {
        // "card:receiver:" by giving seat, three each: the giver and the receiver see the card.
        std::vector<std::string> f = TextFields::Split(message.s3, kSep);
        const bool threeEach = f.size() >= 24;
        v.s3.clear();
        for (std::size_t k = 0; k + 1 < f.size(); k += 2) {
            const int giver = threeEach ? static_cast<int>(k / 6) + 1 : 0;
            const bool seen = seatOf(TextFields::IntOrZero(f[k + 1])) == seat || giver == seat;
            v.s3 += (seen ? f[k] : std::string(HiddenCard::Code)) + kSep + f[k + 1] + kSep;
        }
    } else if (code == Consts::EV_SEND_PICKED_CARD && seatOf(message.i1) != seat) {
        v.s1 = HideCodes(message.s1, 0);
    }
    return v;
}

} // namespace kerno
