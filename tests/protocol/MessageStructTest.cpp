/*
 * Checks the game message record that travels as eighteen pieces separated by semicolons, and the
 * table of message codes. Serialize writes none values as blanks and DeSerialize reads blanks as
 * zero or empty text, so a round trip loses the difference between -99 and 0. ChangerPlayerId then
 * swaps one player id for another, and the message code decides which fields besides sender and
 * target are treated as ids.
 */
#include "protocol/MessageStruct.h"

#include "protocol/Consts.h"
#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// All eighteen fields are set, so a field left out of writing or reading shows up in the
// comparison; the sender holds -99, the none value.
MessageStruct FullRecord() {
    MessageStruct m;
    m.RoomId = 12;
    m.MsgNo = 7;
    m.Dest = "P";
    m.CodeMsg = "TE";
    m.PlayerSender = -99;
    m.PlayerTarget = 3;
    m.trickNo = 4;
    m.handNo = 2;
    m.playerOrder = 1;
    m.i1 = -1;
    m.i2 = 1002;
    m.i3 = 99;
    m.i4 = 1;
    m.s1 = "VK:";
    m.s2 = "10P:";
    m.s3 = "1C:";
    m.s4 = "مرحبا";
    m.x = "5:15:3:";
    return m;
}

TEST(MessageStructTest, SerializeWritesTheWireOrderAndBlanksForNone) {
    // Eighteen empty fields need seventeen separators, since none follows the last.
    EXPECT_EQ(MessageStruct().Serialize(), std::string(17, ';'));

    MessageStruct card;
    card.Dest = "S";
    card.CodeMsg = "PCC";
    card.PlayerSender = card.PlayerTarget = 1002;
    card.s1 = "VK";
    card.trickNo = 3;
    EXPECT_EQ(card.Serialize(), ";;S;PCC;1002;1002;;;;;VK;;;;;3;;");

    // The wire order differs from the order of assignment above: the hand number 2 comes before
    // the trick number 4, and both come after the four texts.
    EXPECT_EQ(FullRecord().Serialize(), "12;7;P;TE;;3;-1;1002;99;1;VK:;10P:;1C:;مرحبا;2;4;1;5:15:3:");
}

TEST(MessageStructTest, RoundTripKeepsEveryFieldExceptNone) {
    MessageStruct read;
    ASSERT_TRUE(read.DeSerialize(FullRecord().Serialize()));
    MessageStruct expected = FullRecord();
    expected.PlayerSender = 0; // -99 travels as an empty field
    EXPECT_EQ(read, expected);
}

TEST(MessageStructTest, StrLeavesNoneAndZeroEmpty) {
    struct Case {
        int n;
        const char* text;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so the
    // direct form would be a wider type and a narrowing error in braces.
    for (const Case& c :
         std::vector<Case>{{0, ""}, {-99, ""}, {-1, "-1"}, {99, "99"}, {-2147483647 - 1, "-2147483648"}})
        EXPECT_EQ(MessageStruct::str(c.n), c.text) << c.n;
}

TEST(MessageStructTest, DeSerializeReadsIntegersLeniently) {
    struct Case {
        const char* piece;
        int value;
    };
    // Spaces around the number and a single sign are accepted; other text gives 0, as does a value
    // just past the int range, rather than a partial or wrapped number.
    for (const Case& c : std::vector<Case>{{"", 0},
                                           {"42", 42},
                                           {" -7 ", -7},
                                           {"+5", 5},
                                           {"abc", 0},
                                           {"4x", 0},
                                           {"1.5", 0},
                                           {"+-3", 0},
                                           {"2147483648", 0},
                                           {"-2147483648", -2147483647 - 1}}) {
        MessageStruct m;
        // A value set beforehand proves that a bad piece overwrites the field with 0 instead of
        // leaving it alone.
        m.RoomId = 77;
        // One piece followed by seventeen separators makes the eighteen pieces a successful read
        // needs.
        ASSERT_TRUE(m.DeSerialize(std::string(c.piece) + std::string(17, ';'))) << c.piece;
        EXPECT_EQ(m.RoomId, c.value) << c.piece;
    }
}

TEST(MessageStructTest, ExtraPiecesAreIgnoredAndXEndsAtTheFirstSeparator) {
    MessageStruct m;
    // The eighteenth piece is "a:b"; the text after it is dropped, not joined to x.
    ASSERT_TRUE(m.DeSerialize(";;R;HE;;;;;;;;;;;;;;a:b;c;d"));
    EXPECT_EQ(m.x, "a:b");
    EXPECT_EQ(m.CodeMsg, "HE");
}

TEST(MessageStructTest, ShortTextFailsKeepingWhatWasReadAndLogs) {
    MessageStruct m = FullRecord();
    LogCapture log;
    // Seventeen pieces: every field but x is read.
    EXPECT_FALSE(m.DeSerialize("1;2;R;GN;5;6;;;;;a;b;c;d;8;9;3"));
    EXPECT_EQ(m.RoomId, 1);
    EXPECT_EQ(m.CodeMsg, "GN");
    EXPECT_EQ(m.playerOrder, 3);
    // The text ends before x, so x still has the value from FullRecord: a failed read leaves a mix
    // of new and old fields.
    EXPECT_EQ(m.x, "5:15:3:");
    EXPECT_TRUE(log.Contains("****** DeSerialize Error on 1;2;R;GN;"));
    EXPECT_EQ(log.lines.size(), 2u);

    MessageStruct fresh = FullRecord();
    EXPECT_FALSE(fresh.DeSerialize("3;4"));
    EXPECT_EQ(fresh.RoomId, 3);
    EXPECT_EQ(fresh.MsgNo, 4);
    EXPECT_EQ(fresh.Dest, "P");
    EXPECT_FALSE(fresh.DeSerialize(""));
}

TEST(MessageStructTest, ChangerPlayerIdRewritesOnlyTheFieldsOfItsCode) {
    // Puts id 5 in nearly all places an id could stand, with 15 in i3 as a near miss, then swaps 5
    // for -2.
    auto record = [](const std::string& code) {
        MessageStruct m;
        m.CodeMsg = code;
        m.PlayerSender = 5;
        m.PlayerTarget = 5;
        m.i1 = 5;
        m.i2 = 5;
        m.i3 = 15;
        m.i4 = 5;
        m.x = "5:15:3:";
        m.ChangerPlayerId(5, -2);
        return m;
    };
    // At a hand's end i2 and the ids inside x are changed, while i1 is no id for this code and
    // keeps its 5.
    MessageStruct he = record(Consts::EV_HAND_END);
    EXPECT_EQ(he.i2, -2);
    EXPECT_EQ(he.x, "-2:15:3:");
    EXPECT_EQ(he.i1, 5);

    // At a trick's end only i2 counts among these, so x keeps its 5 although it looks like an id
    // list.
    MessageStruct te = record(Consts::EV_TRICK_END);
    EXPECT_EQ(te.i2, -2);
    EXPECT_EQ(te.x, "5:15:3:");

    MessageStruct cd = record(Consts::EV_CARD_DISTRIBUTION);
    EXPECT_EQ(std::vector<int>({cd.i1, cd.i2, cd.i3, cd.i4}), std::vector<int>({-2, -2, 15, -2}));

    // The drawer of an Uno draw; the receivers of the Leekha gifts, whole values only.
    EXPECT_EQ(record(Consts::EV_SEND_PICKED_CARD).i1, -2);
    MessageStruct be;
    be.CodeMsg = Consts::EV_BID_END;
    // Cards and receivers alternate here: "5C" starts with the id and "15" ends with it, and
    // neither may change.
    be.s3 = "5C:5:2P:15:";
    be.ChangerPlayerId(5, -2);
    EXPECT_EQ(be.s3, "5C:-2:2P:15:");

    MessageStruct other = record(Consts::EV_PLAYER_PLAY_CARD);
    EXPECT_EQ(other.PlayerSender, -2);
    EXPECT_EQ(other.PlayerTarget, -2);
    EXPECT_EQ(other.i2, 5);
    EXPECT_EQ(other.x, "5:15:3:");

    MessageStruct tail;
    tail.CodeMsg = Consts::EV_HAND_END;
    tail.x = "15:5:51";
    tail.ChangerPlayerId(5, -2);
    EXPECT_EQ(tail.x, "15:-2:51") << "only whole values change, not those ending or starting with the id";

    // The first call has already replaced the fives, so the second one meets only the 51s set
    // below, which must stay whole.
    MessageStruct starts = record(Consts::EV_CARD_DISTRIBUTION);
    starts.i3 = 51;
    starts.PlayerSender = 51;
    starts.ChangerPlayerId(5, -2);
    EXPECT_EQ(starts.i3, 51);
    EXPECT_EQ(starts.PlayerSender, 51);
}

TEST(MessageStructTest, ReplaceAtBeginning) {
    EXPECT_EQ(MessageStruct::ReplaceAtBeginning("abc", "ab", "x"), "xc");
    EXPECT_EQ(MessageStruct::ReplaceAtBeginning("abc", "b", "x"), "abc");
    // An empty prefix matches at the start, so the replacement is simply put in front.
    EXPECT_EQ(MessageStruct::ReplaceAtBeginning("abc", "", "x"), "xabc");
}

TEST(ConstsTest, GetNameGivesTheConstantOrTheCode) {
    EXPECT_EQ(Consts::GetName("PCC"), "EV_PLAYER_PLAY_CHOOSE_CARD");
    EXPECT_EQ(Consts::GetName("CSPHOTO"), "EV_CHAT_SEND_PHOTO");
    // A code without a constant comes back unchanged, so callers get a readable text either way.
    EXPECT_EQ(Consts::GetName("FSDISCONNECT"), "FSDISCONNECT");
    EXPECT_EQ(Consts::GetName("NOPE"), "NOPE");
    EXPECT_EQ(Consts::GetName(""), "");
}

TEST(ConstsTest, EveryCodeIsShortAndSafeForTheWire) {
    // Adding or removing a code means changing this count too.
    EXPECT_EQ(Consts::constants().size(), 70u); // the specified codes and the lobby's quick play "LCAQP"
    for (const auto& [code, name] : Consts::constants()) {
        EXPECT_TRUE(code.size() >= 1 && code.size() <= 12) << code;
        // A semicolon inside a code would split it into two fields when the message is read.
        EXPECT_EQ(code.find_first_of(";#"), std::string::npos) << code;
        EXPECT_TRUE(name.starts_with("EV_")) << name;
    }
    EXPECT_EQ(Consts::DEFAULT_CRYPT_KEY.size(), 32u);
}

} // namespace
} // namespace kerno
