// The friends, chat and leaderboard screens against a recorded connection.
#include "menus/ChatManager.h"
#include "menus/Freinds.h"
#include "menus/Leaderboard.h"
#include "menus/ListScreen.h"
#include "protocol/Consts.h"
#include "tests/menus/MenusFixture.h"
#include "ui/InputField.h"

namespace kerno {
namespace {

// Each test starts as the logged-in player 42, "Layla", with no server behind it. Receive plays
// the server's part, a frame lets the screen take the message up, and SentWith reads back what the
// client sent.
class CommunityScreensTest : public MenusFixture {
protected:
    CommunityScreensTest() {
        Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
        ProfileManager::isProfileReady = true;
        ProfileManager::player.profile.Id = 42;
        ProfileManager::player.profile.NickName = "Layla";
    }
    // One "FFSEARCH" entry: id, nickname, names, picture, type, country, …, owner, status, likes.
    static std::string Person(int id, const std::string& nick, int status, int likes,
                              const std::string& country = "") {
        // Fields are joined with '*'. Person(7, "Omar", 1, 120, "MA") gives
        // "7*Omar*First*Last*pic.png*Photo*MA**42*1*120*", where 42 is the owner of the list, the
        // player of these tests.
        return std::to_string(id) + "*" + nick + "*First*Last*pic.png*Photo*" + country + "**42*" +
               std::to_string(status) + "*" + std::to_string(likes) + "*";
    }
    // Builds one message through the real serializer. The nickname follows the sender: 42 is
    // Layla, any other id is Omar. The two last numbers fill NB and NB_NEW, which only the
    // conversation list needs.
    static std::string Message(int no, int from, int to, const std::string& text, int nb = 0, int fresh = 0) {
        ChatMessage m;
        m.NoMsg = no;
        m.Timestamp = "20261225 05:00:00";
        m.IdSender = from;
        m.IdTarget = to;
        m.Msg = text;
        m.NickName = from == 42 ? "Layla" : "Omar";
        m.NB = nb;
        m.NB_NEW = fresh;
        return m.Serialize();
    }
    // Puts the text straight into the field without key events. A missing field fails the
    // assertion and leaves this helper, not the calling test.
    void Type(const std::string& field, const std::string& text) {
        Node* n = Find(field);
        ASSERT_TRUE(n && n->inputField);
        n->inputField->text = text;
    }
    // The screen sends its own request while opening, so the count of EV_FREIND_SEARCH messages is
    // already 1 when this returns. The frame afterwards is what turns the reply into lines.
    void OpenFriends(const std::string& list) {
        Open(Freinds::Make());
        Receive("F", Consts::EV_FREIND_SEARCH, 0, list);
        Frames(1);
    }
};

TEST_F(CommunityScreensTest, FriendsListShowsEntriesWithTheirFlagAndSkipsShortOnes) {
    // The text holds blanks around an entry, one entry with too few fields and a closing '/'. Only
    // Omar and Sara may become lines.
    OpenFriends(" " + Person(7, "Omar", 1, 120, "MA") + " /7*short/" + Person(8, "Sara", 0, 5) + "/");
    const auto asks = SentWith(Consts::EV_FREIND_SEARCH);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].i1, 42);
    // i2 tells the server which list is wanted: 1 for the friends, 3 for a search by name.
    EXPECT_EQ(asks[0].i2, 1);
    Freinds& f = *Freinds::Instance;
    ASSERT_EQ(f.shownLines.size(), 2u);
    EXPECT_FALSE(Shown("Wait"));
    EXPECT_EQ(TextOf(f.shownLines[0], "Nick_Name"), "Omar");
    EXPECT_EQ(TextOf(f.shownLines[0], "PlayerName"), "First Last");
    EXPECT_EQ(TextOf(f.shownLines[0], "NB"), "120");
    // Omar has a country code and shows a flag; Sara's is empty, so her flag is hidden.
    EXPECT_TRUE(f.shownLines[0]->find_or_null("AvatarCircle/Flag")->active);
    EXPECT_FALSE(f.shownLines[1]->find_or_null("AvatarCircle/Flag")->active);
    EXPECT_EQ(f.shownLines[0]->find_or_null("ButtonAddFreind")->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(f.shownLines[1]->find_or_null("ButtonAddFreind")->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(CommunityScreensTest, FriendMarksAndLikesAreKeptInRangeAndSavedOncePerLine) {
    OpenFriends(Person(7, "Omar", 0, 5) + "/" + Person(8, "Sara", 0, 990) + "/" + Person(9, "Nour", 0, 0));
    Freinds& f = *Freinds::Instance;
    // The button turns status 0 into 1 and adds 100 likes: 5 becomes 105.
    f.shownLines[0]->FindRecursiveOrNull("ButtonAddFreind")->button->onClick();
    EXPECT_EQ(f.ListFreinds[0].Status, 1);
    EXPECT_EQ(f.ListFreinds[0].NbLike, 105);
    Frames(1);
    // While a change is unsaved the save button takes the place of the tabs.
    EXPECT_TRUE(Shown("SaveButton"));
    EXPECT_FALSE(Shown("FreindsPar"));
    // The second call undoes the first: status back to 0 and 105 - 100 = 5 likes. The line keeps
    // the colour of a changed one although its values are the original ones again.
    f.FreindModifiyStatus(0);
    EXPECT_EQ(f.ListFreinds[0].Status, 0);
    EXPECT_EQ(f.ListFreinds[0].NbLike, 5);
    EXPECT_EQ(f.shownLines[0]->color, ListScreen::Hex(Freinds::ChangedLine));
    // Counting up from 990 by 1, the ninth call reaches 999 and the other eleven change nothing.
    for (int k = 0; k < 20; ++k) f.FreindModifiyNbLike(1, 1);
    EXPECT_EQ(f.ListFreinds[1].NbLike, 999);
    // Twenty steps of -10 from 999 end at 799, well inside the range, so no limit is touched here.
    for (int k = 0; k < 20; ++k) f.FreindModifiyNbLike(1, -10);
    EXPECT_EQ(f.ListFreinds[1].NbLike, 799);
    f.FreindModifiyStatus(1); // friend: +100
    EXPECT_EQ(f.ListFreinds[1].NbLike, 899);

    f.SaveFreinds();
    const auto saves = SentWith(Consts::EV_FREIND_SAVE);
    ASSERT_EQ(saves.size(), 1u);
    // Each entry is owner, friend, status and likes, with '/' between entries. Omar is sent
    // because his line was touched, even though it is back at its first values; Nour was not
    // touched and is missing.
    EXPECT_EQ(saves[0].s1, "42*7*0*5*/42*8*1*899*");
    EXPECT_EQ(saves[0].i1, 42);
    EXPECT_FALSE(f.isAnyChange);
    // Saving is followed by a new request for the friends list.
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).back().i2, 1);
    f.SaveFreinds(); // nothing changed since
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SAVE).size(), 1u);
}

TEST_F(CommunityScreensTest, CancelDropsChangesAndTabsAskOnlyWithSomethingToAsk) {
    OpenFriends(Person(7, "Omar", 0, 5));
    Freinds& f = *Freinds::Instance;
    f.FreindModifiyNbLike(0, 1);
    Click("CancelButton");
    EXPECT_FALSE(f.isAnyChange);
    EXPECT_TRUE(SentWith(Consts::EV_FREIND_SAVE).empty());
    // Cancel empties the lines at once and asks for the list again, which makes two requests
    // together with the one sent on opening.
    EXPECT_TRUE(f.shownLines.empty());
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).size(), 2u);

    ClickIn("FreindsPar", "Search");
    EXPECT_TRUE(Shown("PanelSearch"));
    // Neither opening the search tab nor searching for an empty text sends a request, so the count
    // stays at 2.
    Click("SearchButton"); // empty text
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).size(), 2u);
    Type("SearchText", "om");
    Click("SearchButton");
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).back().s1, "om");
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).back().i2, 3);

    // With no ids remembered the tab changes and the search panel closes, but nothing is sent: the
    // third request is still the search for "om".
    ClickIn("FreindsPar", "PlayedWith"); // nobody met yet
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).size(), 3u);
    EXPECT_FALSE(Shown("PanelSearch"));
    ProfileManager::AddToListPlayedWith(7);
    ProfileManager::AddToListPlayedWith(9);
    ClickIn("FreindsPar", "PlayedWith");
    // The remembered ids go out in s2, in the order they were added, separated by commas.
    EXPECT_EQ(SentWith(Consts::EV_FREIND_SEARCH).back().s2, "7,9");
    EXPECT_EQ(Find("PlayedWith")->color, ListScreen::Hex(ListScreen::Chosen));
    EXPECT_EQ(Find("MyFreinds")->color, ListScreen::Hex(ListScreen::NotChosen));
}

TEST_F(CommunityScreensTest, ChatFromTheFriendsScreenOpensThatConversation) {
    OpenFriends(Person(7, "Omar", 1, 105));
    Freinds::Instance->FreindChat(0);
    EXPECT_EQ(switches.back(), "Chat");
    ProfileManager::PreviousScreen = "Freinds";
    // Forgets the traffic of the friends screen, so that the counts below belong to the chat
    // screen alone.
    transport->sent.clear();
    Open(ChatManager::Make());
    const auto asks = SentWith(Consts::EV_CHAT_GET_PLYER);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].i2, 7);
    EXPECT_EQ(TextOf(Find("SenderPlayer"), "Nickname"), "Omar");
    // An empty reply is an empty conversation: there are no message numbers to report as read, so
    // no such message may go out.
    Receive("F", Consts::EV_CHAT_GET_PLYER, 0, ""); // they never wrote to each other
    Frames(1);
    EXPECT_TRUE(SentWith(Consts::EV_CHAT_MARK_READED).empty());
    EXPECT_TRUE(Shown("ButtonDelete"));
    EXPECT_FALSE(Shown("ButtonFreinds"));
}

TEST_F(CommunityScreensTest, ConversationListThenAConversationMarkedReadAndDeleted) {
    Open(ChatManager::Make());
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_LIST).size(), 1u);
    // The first entry comes from 7 and has one unread message; the second was written by the
    // player to 9. The blank entry between the two separators must not become a line.
    Receive("F", Consts::EV_CHAT_GET_LIST, 0,
            Message(6, 7, 42, "<color=red>hi", 2, 1) + "/ /" + Message(3, 42, 9, "bye", 1, 0));
    Frames(1);
    ChatManager& c = *ChatManager::Instance;
    ASSERT_EQ(c.shown.size(), 2u);
    EXPECT_FALSE(Shown("Wait"));
    Node* text = c.shown[0]->find_or_null("MsgPanel/Text");
    EXPECT_EQ(text->text->text, "<color=red>hi");
    EXPECT_FALSE(text->text->richText); // what others wrote is never mark-up
    EXPECT_EQ(TextOf(c.shown[0], "NB_NEW/TXT"), "1");
    EXPECT_FALSE(c.shown[1]->find_or_null("NB_NEW")->active);

    c.shown[1]->button->onClick(); // the other person is the target of my own message
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_PLYER).back().i2, 9);
    // The template is chosen by the sender: the message from 9 uses the received one, the message
    // from 42 the sent one.
    Receive("F", Consts::EV_CHAT_GET_PLYER, 0, Message(5, 9, 42, "salut") + "/" + Message(6, 42, 9, "ok"));
    Frames(1);
    ASSERT_EQ(c.shown.size(), 2u);
    EXPECT_EQ(c.shown[0]->name, "ReceivedTemplate");
    EXPECT_EQ(c.shown[1]->name, "SentTemplate");
    const auto read = SentWith(Consts::EV_CHAT_MARK_READED);
    ASSERT_EQ(read.size(), 1u);
    // The numbers of the shown messages are joined with '*', the player's own message 6 included,
    // and the other person is named as the target. The deletion below sends the same list.
    EXPECT_EQ(read[0].s1, "5*6");
    EXPECT_EQ(read[0].PlayerTarget, 9);

    Click("ButtonDelete");
    const auto deleted = SentWith(Consts::EV_CHAT_DEL);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].s1, "5*6");
    EXPECT_TRUE(Shown("ChatList"));
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_LIST).size(), 1u); // no list query by the delete
}

TEST_F(CommunityScreensTest, SentTextsAreTrimmedThenStrippedOfSeparators) {
    ProfileManager::PreviousScreen = "Freinds";
    ProfileManager::FreindMessage.IdTarget = 7;
    Open(ChatManager::Make());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  salam; *ya/ \\Omar&  ", "salam ya Omar"},
        {"; ;", " "},
        {"  ;*/  ", ""},
        {"", ""},
    };
    for (const auto& [typed, sent] : cases) {
        SCOPED_TRACE(typed);
        transport->sent.clear();
        Type("SendInputText", typed);
        Click("ButtonSend");
        const auto texts = SentWith(Consts::EV_CHAT_SEND_TXT);
        ASSERT_EQ(texts.size(), sent.empty() ? 0u : 1u);
        if (sent.empty()) continue;
        EXPECT_EQ(texts[0].s1, sent);
        EXPECT_EQ(texts[0].PlayerTarget, 7);
        // The field is emptied after a text has been sent, ready for the next one.
        EXPECT_EQ(Find("SendInputText")->inputField->text, "");
    }
    Click("ButtonBlock");
    const auto blocks = SentWith(Consts::EV_CHAT_BLOCK);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].PlayerTarget, 7);
    EXPECT_EQ(blocks[0].i2, 1);
}

TEST_F(CommunityScreensTest, RefreshWaitsFiveSecondsAndArabicIsRecognised) {
    Open(ChatManager::Make());
    ChatManager& c = *ChatManager::Instance;
    // The delay is set by hand instead of letting time pass. At 0 the refresh is refused and only
    // the request made on opening counts; at 5 a second one goes out.
    c.RefreshDelay = 0;
    c.RefreshMessages();
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_LIST).size(), 1u);
    c.RefreshDelay = 5;
    c.RefreshMessages();
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_LIST).size(), 2u);
    // The mixed text shows that some Arabic letters are enough. Accented Latin and Cyrillic
    // letters lie outside ASCII too and must not count.
    for (const auto& [text, arabic] : std::vector<std::pair<std::string, bool>>{
             {"hello", false}, {"مرحبا", true}, {"ok شكرا 3", true}, {"é ü ж", false}, {"", false}})
        EXPECT_EQ(ChatManager::ContainsArabicWords(text), arabic) << text;
}

TEST_F(CommunityScreensTest, LeaderboardShowsTheChosenKindWithTheOwnLineHighlighted) {
    PlayerData& p = ProfileManager::player.profile;
    p.PlayerCountryCode = "MA";
    p.PlayerCountry = "Morocco";
    p.PlayerSex = "F";
    Open(Leaderboard::Make());
    Leaderboard& l = *Leaderboard::Instance;
    const auto asks = SentWith(Consts::EV_LEADERBOARD_REQUEST);
    ASSERT_EQ(asks.size(), 1u);
    // Opening asks for kind 1 with the player's country code. The empty s4 stands for all games; a
    // game number there narrows the request, as the test for the lobby shows.
    EXPECT_EQ(asks[0].i2, 1);
    EXPECT_EQ(asks[0].s1, "MA");
    EXPECT_EQ(asks[0].s4, ""); // all games
    EXPECT_TRUE(Shown("ParPays"));
    EXPECT_FALSE(Shown("ParVille"));
    EXPECT_EQ(TextOf(Find("ClassementPar"), "Title").substr(0, 4), "Your");
    // Until a reply arrives the player's own place is unknown and the title shows "#?".
    EXPECT_NE(TextOf(Find("ClassementPar"), "Title").find("#?"), std::string::npos);

    // An entry starts with its kind, the place and the player's id. Kind 1 is being shown, so the
    // entry of kind 3 is left out, and the last one is dropped for having too few fields. That
    // leaves Omar and Layla, and Layla's place 2 goes into the title.
    const std::string reply = "1*1*7*Omar*3*MA***o.png*Photo*80/3*1*42*Layla*2*MA***l.png*Photo*40/"
                              "1*2*42*Layla*2*MA***l.png*Photo*40/1*2*9*x*1";
    Receive("F", Consts::EV_LEADERBOARD_RESPONSE, 0, reply);
    Frames(1);
    ASSERT_EQ(l.shownLines.size(), 2u);
    EXPECT_FALSE(l.shownLines[0]->find_or_null("BcgkPanel2")->active);
    // The highlight goes to the line whose id is the player's own, 42.
    EXPECT_TRUE(l.shownLines[1]->find_or_null("BcgkPanel2")->active);
    EXPECT_FALSE(l.shownLines[1]->find_or_null("Position")->active);
    EXPECT_EQ(TextOf(l.shownLines[1], "AvatarCircle/NickName"), "Layla");
    EXPECT_NE(TextOf(Find("ClassementPar"), "Title").find("#2"), std::string::npos);
    EXPECT_FALSE(Shown("Wait"));

    ClickIn("ClassementPar", "ParPays");
    EXPECT_EQ(SentWith(Consts::EV_LEADERBOARD_REQUEST).back().i2, 3);
    // The old lines go as soon as another kind is chosen, before its reply arrives. The same reply
    // then yields the single entry of kind 3.
    EXPECT_TRUE(l.shownLines.empty());
    Receive("F", Consts::EV_LEADERBOARD_RESPONSE, 0, reply);
    Frames(1);
    ASSERT_EQ(l.shownLines.size(), 1u);
    EXPECT_EQ(Find("ParPays")->color, ListScreen::Hex(ListScreen::Chosen));
}

TEST_F(CommunityScreensTest, LeaderboardFromTheLobbyAsksForItsGame) {
    ProfileManager::PreviousScreen = "Lobby";
    DataManager::typeGame = 1;
    Open(Leaderboard::Make());
    // Coming from the lobby, the request carries that lobby's game number in s4, and the home
    // button leads back to the lobby.
    EXPECT_EQ(SentWith(Consts::EV_LEADERBOARD_REQUEST).back().s4, "1");
    EXPECT_NE(TextOf(Find("ClassementPar"), "Title").find("Tarneeb"), std::string::npos);
    Click("HomeButton");
    EXPECT_EQ(switches.back(), "Lobby");
}

} // namespace
} // namespace kerno
