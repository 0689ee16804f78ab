/*
 * Sends a running server forged, malformed and excessive requests and checks that they are
 * refused, limited or stripped of what the sender may not decide. ServerHarness holds the server,
 * its store and an outbox of frames per session; OnlineTable seats scripted players for the tests
 * that need a game. The tests act as a client would, by messages or raw upload frames, then
 * compare frames, stored accounts, files and log lines. Much of what they prove is that nothing
 * happened, so frame counts and list sizes are taken before the act.
 */
#include "../base/LogCapture.h"
#include "OnlineTable.h"
#include "gameserver/PictureDepot.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stb/stb_image_write.h>

namespace kerno {
namespace {

// A 2×2 BMP, a picture the decoder reads but no photo of the client's.
const std::string kBmp2x2 =
    std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0", 30) +
    std::string(24, '\0') + std::string(16, '\x7f');

// A PNG of the photo's size with a text chunk, which the server must not keep.
std::string photoWithMetadata(int width = 128, int height = 196) {
    // Four bytes per pixel. The default is 128 * 196 = 25088 pixels; the 2000 by 10 picture used
    // further down has 20000, fewer in total, but its width is far beyond the photo's.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 200);
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, width, height, 4, pixels.data(), width * 4);
    // A PNG chunk is length, type, data and checksum. The data is the keyword, a zero byte and the
    // text, stored uncompressed, so a plain search finds the text in the finished file.
    const std::string body = std::string("tEXt") + "Comment" + '\0' + "secret-metadata";
    // The checksum covers type and data but not the length field; a decoder that verifies it would
    // reject the chunk if it were wrong.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // PNG numbers are big-endian. The length written with this leaves out the 4 type bytes: body
    // has 27 bytes, so the field holds 23.
    const auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // After the signature (8 bytes) and the header chunk (25 bytes).
    png.insert(33, be32(static_cast<std::uint32_t>(body.size() - 4)) + body + be32(crc));
    return png;
}

std::string uploadFrame(const std::string& header, const std::string& bytes) {
    // The header is padded to 50 bytes because the picture begins right behind it with no
    // separator; the reply further down is cut at the same place.
    return DataManager::FixedLengthString(header, 50) + bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t countWith(const std::vector<MessageStruct>& list,
                      const std::function<bool(const MessageStruct&)>& pred) {
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), pred));
}

// Claims made at a running table: each refused or taken as the sender's own, logged, and the other
// person's table sees nothing of it.
TEST(GameServerAbuse, ClaimsAtATableAreRefusedOrNeutralisedAndLogged) {
    ServerHarness h(20);
    OnlineTable table(h, 1);
    ScriptedPlayer& a = *table.first;
    ScriptedPlayer& b = *table.second;
    OnlineTable other(h, 1, {"Karima", "Bilal"});
    table.Start();
    // The claims need a hand in progress, so the game runs until the cards have reached b.
    ASSERT_TRUE(h.RunUntil([&] {
        table.Poll();
        return b.Saw(Consts::EV_CARD_DISTRIBUTION);
    }));
    a.answering = b.answering = false;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string logged;
    };
    // Each logged text is a piece of the line that names the reason, so a case passes on its own
    // refusal and not on another one.
    const std::vector<Case> cases = {
        {"another player's id as sender",
         [&] {
             a.Send("S", Consts::EV_PLAYER_PLAY_CHOOSE_CARD, [&](MessageStruct& m) {
                 m.PlayerSender = b.id;
                 m.PlayerTarget = b.id;
                 m.s1 = "1K";
             });
         },
         "are not the seat's"},
        {"the RoomId of another room",
         [&] { a.Send("S", Consts::EV_ASK_RESEND_MSG, [&](MessageStruct& m) { m.RoomId = other.roomId; }); },
         "claims room " + std::to_string(other.roomId)},
        {"a forged room event",
         [&] {
             a.Send("R", Consts::EV_HAND_END, [](MessageStruct& m) {
                 m.s1 = "Forged";
                 m.s2 = "O";
             });
         },
         "may not be relayed"},
        {"a chat to nobody seated",
         [&] {
             a.Send("R", Consts::EV_ROOM_MSG_CHAT, [](MessageStruct& m) {
                 m.PlayerTarget = 4242;
                 m.s1 = "Forged";
             });
         },
         "target sits nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per case, so a line from an earlier case cannot satisfy this one; the list
        // sizes below likewise limit the checks to messages that arrive after the claim.
        LogCapture log;
        const std::size_t seenA = a.received.size(), seenB = b.received.size();
        c.act();
        // The wait's result is left to the EXPECT below. The 30 ms after it give a wrongly relayed
        // message time to arrive, since absence cannot be waited for.
        h.RunUntil([&] { return log.Contains(c.logged); });
        h.Run(std::chrono::milliseconds(30));
        table.Poll();
        other.Poll();
        EXPECT_TRUE(log.Contains(c.logged));
        const auto fromNow = [](const ScriptedPlayer& p, std::size_t from) {
            return std::vector<MessageStruct>(p.received.begin() + static_cast<long>(from), p.received.end());
        };
        for (const MessageStruct& m : fromNow(b, seenB)) EXPECT_NE(m.s1, "Forged") << m.Serialize();
        // A resend comes from his own room, never from the one he named.
        for (const MessageStruct& m : fromNow(a, seenA))
            if (m.Dest == "R" || m.Dest == "P") {
                EXPECT_EQ(m.RoomId, table.roomId);
            }
        // The first case plays the card 1K in b's name; had it been accepted, a would be told of a
        // card played by b.
        EXPECT_EQ(countWith(fromNow(a, seenA),
                            [&](const MessageStruct& m) {
                                return m.CodeMsg == Consts::EV_PLAYER_PLAY_CARD && m.PlayerTarget == b.id;
                            }),
                  0u);
    }
    // A chat with separators reaches the other table cleaned, as one message.
    a.Send("R", Consts::EV_ROOM_MSG_CHAT, [&](MessageStruct& m) {
        m.PlayerTarget = b.id;
        m.s1 = "hi#GN*there/:|";
    });
    ASSERT_TRUE(h.RunUntil([&] {
        table.Poll();
        return b.Saw(Consts::EV_ROOM_MSG_CHAT);
    }));
    // The characters # * / : | are dropped and the letters kept, so "hi#GN*there/:|" comes out as
    // hiGNthere.
    for (const MessageStruct& m : b.received)
        if (m.CodeMsg == Consts::EV_ROOM_MSG_CHAT) {
            EXPECT_EQ(m.s1, "hiGNthere");
        }
}

TEST(GameServerAbuse, AProfileSavedWithAnotherIdOrMoreMoneyChangesOnlyTheEditableFieldsOfOnesOwn) {
    ServerHarness h;
    SessionId sa = 0, sb = 0;
    const int a = h.NewPerson(sa, "Hamza");
    const int b = h.NewPerson(sb, "Sofia");
    PlayerData forged = ServerHarness::Profile("Hamza", "secret-Hamza");
    forged.Id = b;
    forged.PlayerMoney = 99999;
    forged.PlayerCity = "Ci;ty#X*Y";
    forged.PlayerAvatarType = "Pictures";
    forged.PlayerAvatarFileName = PictureDepot::PhotoName(b);
    h.Send(sa, ServerHarness::Message("F", Consts::EV_PROFILE_PLAYER_ASK_SAVE, [&](MessageStruct& m) {
               m.i2 = 209;
               m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(forged));
           }));
    const auto mine = h.store->FindAccount(a);
    const auto theirs = h.store->FindAccount(b);
    ASSERT_TRUE(mine && theirs);
    // The save went through, as the cleaned city shows, while the money and the borrowed photo
    // were ignored. b's record keeps its name and empty city, so the id in the profile chose no
    // account; the session did.
    EXPECT_EQ(mine->profile.PlayerMoney, 0);
    EXPECT_EQ(mine->profile.PlayerCity, "CityXY");
    EXPECT_NE(mine->profile.PlayerAvatarFileName, PictureDepot::PhotoName(b));
    EXPECT_EQ(theirs->profile.NickName, "Sofia");
    EXPECT_EQ(theirs->profile.PlayerCity, "");
}

TEST(GameServerAbuse, OnlyTheOwnPhotoIsStoredReEncodedWithoutItsMetadata) {
    ServerHarness h;
    SessionId sa = 0, sb = 0;
    const int a = h.NewPerson(sa, "Malik");
    const int b = h.NewPerson(sb, "Ines");
    const std::string photo = photoWithMetadata();
    const SessionId pictureChannel = h.Open(Channel::Picture);
    LogCapture log;
    struct Case {
        const char* what;
        SessionId session;
        std::string frame;
    };
    // The frames differ from the accepted upload further down in their name, folder, bytes, size
    // or session. h.Open() gives a session that never logs in.
    const std::vector<Case> refused = {
        {"another player's photo", sa, uploadFrame("I;Pictures;" + PictureDepot::PhotoName(b), photo)},
        {"a path out of the folder", sa, uploadFrame("I;Pictures;../" + PictureDepot::PhotoName(a), photo)},
        {"a robot's picture", sa, uploadFrame("I;Robot;MR001.jpg", photo)},
        {"no picture", sa, uploadFrame("I;Pictures;" + PictureDepot::PhotoName(a), "not a picture at all")},
        {"a picture that is no PNG", sa, uploadFrame("I;Pictures;" + PictureDepot::PhotoName(a), kBmp2x2)},
        {"too many pixels", sa,
         uploadFrame("I;Pictures;" + PictureDepot::PhotoName(a), photoWithMetadata(2000, 10))},
        {"the picture channel", pictureChannel,
         uploadFrame("I;Pictures;" + PictureDepot::PhotoName(a), photo)},
        {"before log-in", h.Open(), uploadFrame("I;Pictures;" + PictureDepot::PhotoName(a), photo)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        h.app->OnFrame(c.session, c.frame);
        EXPECT_FALSE(std::filesystem::exists(h.dataDir / "Pictures" / PictureDepot::PhotoName(a)));
        EXPECT_FALSE(std::filesystem::exists(h.dataDir / "Pictures" / PictureDepot::PhotoName(b)));
    }
    EXPECT_TRUE(log.Contains("refused"));
    // Pictures/../ resolves to the data folder itself, which is where the second case would have
    // written.
    EXPECT_FALSE(std::filesystem::exists(h.dataDir / PictureDepot::PhotoName(a)));

    h.app->OnFrame(sa, uploadFrame("I;Pictures;" + PictureDepot::PhotoName(a), photo));
    const std::string stored = readFile(h.dataDir / "Pictures" / PictureDepot::PhotoName(a));
    ASSERT_FALSE(stored.empty());
    // The photo holds this text in the clear, as the next check proves, so its absence means the
    // picture was encoded again and not copied.
    EXPECT_EQ(stored.find("secret-metadata"), std::string::npos);
    EXPECT_NE(photo.find("secret-metadata"), std::string::npos);
    const auto account = h.store->FindAccount(a);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->profile.PlayerAvatarType, "Pictures");
    EXPECT_EQ(account->profile.PlayerAvatarFileName, PictureDepot::PhotoName(a));

    // Anyone may fetch it, robots and flags too; a name that is not one plain component gets nothing.
    const std::size_t before = h.outbox.FrameCount(sb);
    for (const auto& [type, name] :
         std::vector<std::pair<std::string, std::string>>{{"Pictures", PictureDepot::PhotoName(a)},
                                                          {"Robot", "MR001.jpg"},
                                                          {"Flag", "FR"},
                                                          {"Pictures", "../kerno-server.db"},
                                                          {"../assets", "x.png"},
                                                          {"Config", "x"}})
        h.Send(sb, ServerHarness::Message("F", Consts::EV_PROFILE_ASK_FOR_PICTURE, [&](MessageStruct& m) {
                   m.s1 = type;
                   m.s2 = name;
               }));
    const auto frames = h.outbox.Frames(sb);
    // Six requests and three answers: a refused name gets no frame at all, not even an error, so
    // the count rises by exactly 3.
    ASSERT_EQ(frames.size(), before + 3);
    EXPECT_EQ(frames[before].substr(0, 50),
              DataManager::FixedLengthString("I;Pictures;" + PictureDepot::PhotoName(a), 50));
    EXPECT_EQ(frames[before].substr(50), stored);
    EXPECT_TRUE(frames[before + 1].starts_with("I;Robot;MR001.jpg"));
    EXPECT_TRUE(frames[before + 2].starts_with("I;Flag;FR"));
}

// Floods of messages, log-ins and resends: limited and logged, other sessions served as before.
TEST(GameServerAbuse, FloodsAreLimitedAndOtherSessionsAreServed) {
    ServerHarness h(1);
    LogCapture log;
    SessionId flooder = 0, calm = 0;
    ASSERT_GT(h.NewPerson(flooder, "Walid"), 0);
    ASSERT_GT(h.NewPerson(calm, "Zineb"), 0);
    const std::size_t before = h.outbox.FrameCount(flooder);
    for (int k = 0; k < 1000; ++k) h.Send(flooder, ServerHarness::Message("F", Consts::EV_CHAT_GET_NB));
    // The reply count stands for the messages let through: at most 70 of the 1000 are answered.
    EXPECT_LE(h.outbox.FrameCount(flooder) - before, 70u);
    EXPECT_TRUE(log.Contains("over the message rate"));
    // The same request from another session is answered, so the flood used up the flooder's own
    // allowance and not a shared one.
    h.Send(calm, ServerHarness::Message("F", Consts::EV_CHAT_GET_NB));
    EXPECT_EQ(h.Last(calm, Consts::EV_CHAT_GET_NB)->i1, 0);

    // The sessions get different addresses, so the guesser's failures cannot hold back the log-in
    // that follows.
    const SessionId guesser = h.Open(Channel::Text, "203.0.113.9");
    for (int k = 0; k < 30; ++k) h.LogIn(guesser, "Zineb", "guess" + std::to_string(k));
    const auto refusals = h.outbox.Messages(guesser);
    ASSERT_EQ(refusals.size(), 30u);
    EXPECT_EQ(refusals.back().i1, static_cast<int>(AccountReply::Refusal::TooManyAttempts));
    // The guessed account waits out its lock; everybody else logs in as before.
    const SessionId other = h.Open(Channel::Text, "198.51.100.7");
    h.LogIn(other, "Walid", "secret-Walid");
    EXPECT_TRUE(h.Last(other, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN));
}

TEST(GameServerAbuse, AFloodOfResendsGetsOneAnswer) {
    // Nearly real time: the flood is over long before the next resend would be allowed.
    ServerHarness h(2);
    OnlineTable table(h, 0);
    table.Start();
    ASSERT_TRUE(h.RunUntil([&] {
        table.Poll();
        return table.first->Saw(Consts::EV_CARD_DISTRIBUTION);
    }));
    table.first->answering = false;
    const std::size_t before = h.outbox.FrameCount(table.first->session);
    for (int k = 0; k < 50; ++k) table.first->Send("S", Consts::EV_ASK_RESEND_MSG);
    h.Run(std::chrono::milliseconds(20));
    std::size_t resends = 0;
    const auto frames = h.outbox.Frames(table.first->session);
    // A frame containing '#' counts as a resend; the comparison adds 1 or 0. Starting at before
    // skips the frames sent ahead of the flood.
    for (std::size_t k = before; k < frames.size(); ++k) resends += frames[k].find('#') != std::string::npos;
    EXPECT_EQ(resends, 1u);
}

} // namespace
} // namespace kerno
