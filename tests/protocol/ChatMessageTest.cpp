/*
 * Pins the star-separated text of a chat message, written and read back, and the slash-separated
 * list of such messages. Damaged values fall back to defaults rather than failing the read.
 */
#include "protocol/ChatMessage.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(ChatMessage, TextFormReadsBackAndBadPartsReadAsZeroOrEmpty) {
    ChatMessage m;
    m.NoMsg = 12;
    m.Timestamp = "20261225 05:40:12";
    m.IdSender = 7;
    m.IdTarget = 42;
    m.Msg = "salam";
    m.FlagNew = true;
    m.NickName = "Omar";
    m.PlayerAvatarType = "Robot";
    m.PlayerAvatarFileName = "MR002.jpg";
    m.NB = 4;
    m.NB_NEW = 2;
    EXPECT_EQ(m.Serialize(), "12*20261225 05:40:12*7*42*0**salam*0*True*Omar*Robot*MR002.jpg*4*2");
    EXPECT_EQ(ChatMessage::DeSerialize(m.Serialize()), m);

    // Still fourteen parts, counting the empty ones, so the rest of the record is kept around the
    // unreadable numbers and flag.
    const ChatMessage bad = ChatMessage::DeSerialize("x*t*y*42*0**hi*0*maybe*N***z*");
    EXPECT_EQ(bad.NoMsg, 0);
    EXPECT_EQ(bad.IdSender, 0);
    EXPECT_FALSE(bad.FlagNew);
    EXPECT_EQ(bad.Msg, "hi");
    EXPECT_EQ(ChatMessage::DeSerialize("1*2*3"), ChatMessage()); // fewer than 14 parts
}

TEST(ChatMessage, ListSkipsBlankElements) {
    ChatMessage a, b;
    a.NoMsg = 1;
    b.NoMsg = 2;
    // The blank piece between the slashes must add no message, nor the leading space spoil the
    // first number.
    EXPECT_EQ(ChatMessage::ListFromText(" " + a.Serialize() + " / /" + b.Serialize() + "/"),
              (std::vector<ChatMessage>{a, b}));
    EXPECT_TRUE(ChatMessage::ListFromText("").empty());
}

} // namespace
} // namespace kerno
