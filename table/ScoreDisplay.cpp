// The score labels beside the seats and the score panel of a hand end.
#include "base/I18n.h"
#include "base/Log.h"
#include "profile/PictureManager.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "protocol/SortedScore.h"
#include "table/DataManager2.h"
#include "table/GameManager.h"
#include "table/Overlay.h"
#include "table/PanelAnimator.h"
#include "table/PlayerHand.h"
#include "table/TablePlay.h"
#include "table/Timer.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <algorithm>
#include <charconv>

namespace kerno {

namespace {

// The end of the text counts as a separator and empty pieces are kept, so positions stay fixed:
// "a::b" gives "a", "", "b", and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// Never throws: text without a leading number gives 0, and reading stops at the first character
// that is not a digit, so "12x" gives 12.
int Number(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

void SetText(Node* n, const std::string& s) {
    if (n && n->text) n->text->text = s;
}

std::string Wrap(const std::string& s, const char* colour) {
    return std::string("<color=") + colour + ">" + s + "</color>";
}

} // namespace

// Field 0 is the user id of the player the lists start from. Four values each follow for scoreBID,
// scoreHand, bidPlayer, scoreBest and BidWarnning, at offsets 1, 5, 9, 13 and 17, and field 21 is
// the bidder's id. The values are moved from that order to this table's seats, then the labels are
// rewritten.
void GameManager::ShowScoresText(const std::string& x) {
    std::vector<std::string> f = Split(x, ':');
    // A short text is padded with empty fields, which read as 0 or "", so the fixed indexes below
    // stay in range.
    f.resize(std::max<std::size_t>(f.size(), 22));
    const int first = Number(f[0]);
    int a = 0;
    for (int i = 0; i < 4; ++i)
        if (UserId[i] == first) a = i + 1;
    // Without the first player's seat the lists cannot be assigned, so the old scores and labels
    // stay as they were.
    if (a == 0) {
        Log::w("ShowScoresText: Error sur first player", 5);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        // Seats are numbered from 1, the arrays from 0.
        const int seat = getNextNbPlayer(a, k) - 1;
        scoreBID[seat] = Number(f[1 + k]);
        scoreHand[seat] = Number(f[5 + k]);
        bidPlayer[seat] = Number(f[9 + k]);
        scoreBest[seat] = f[13 + k];
        BidWarnning[seat] = f[17 + k];
    }
    bidderUserId = Number(f[21]);
    const GameType game = DataManager::CurrentGame();
    for (int k = 0; k < 4; ++k) {
        if (!GO_Scores[k] || !GO_Scores[k]->text) continue;
        std::string label;
        // SetScoreColor writes the whole label itself, so the common assignment below is skipped.
        if (game.is400()) {
            SetScoreColor(k + 1);
            continue;
        }
        // For example 5 with a bid of 7 and a total of 12 reads "5/7", the trump sign if this seat
        // is the bidder, then the score. A bid of -1 shows as "-" and carries no trump sign.
        if (game.isTarneeb()) {
            label = std::to_string(scoreBID[k]) + "/" +
                    (bidPlayer[k] == -1 ? std::string("-")
                                        : std::to_string(bidPlayer[k]) + tbG(UserId[k] == bidderUserId)) +
                    ScoreText(k);
        } else if (game.isLeekha()) {
            label = I18n::Translate("Points") + ": " + std::to_string(scoreBID[k]) + ScoreText(k);
        } else {
            label = std::to_string(scoreHand[k]);
        }
        // The trump sign comes wrapped in size and colour tags, which need rich text.
        GO_Scores[k]->text->richText = true;
        GO_Scores[k]->text->text = label;
    }
}

std::string GameManager::ScoreText(int k) const {
    return "     " + I18n::Translate("Score") + ": " + std::to_string(scoreHand[k]);
}

// Takes a seat number from 1 to 4 and ignores others. It reads the arrays ShowScoresText fills, so
// they must be up to date.
void GameManager::SetScoreColor(int p) {
    const int k = p - 1;
    if (k < 0 || k > 3 || !GO_Scores[k] || !GO_Scores[k]->text) return;
    std::string s = std::to_string(scoreBID[k]) + "/" + std::to_string(bidPlayer[k]);
    // Reaching the bid wins over the warning: 4/4 is green even with "O" set, 3/4 is red with "O"
    // and plain without it.
    if (scoreBID[k] >= bidPlayer[k])
        s = Wrap(s, "green");
    else if (BidWarnning[k] == "O")
        s = Wrap(s, "red");
    std::string t = ScoreText(k);
    if (scoreHand[k] < 0) t = Wrap(t, "red");
    GO_Scores[k]->text->richText = true;
    GO_Scores[k]->text->text = s + t;
}

// The sign appears only for the bidder and only once trickNo is above 0. Hearts and diamonds ("C"
// and "K") are red, the others black.
std::string GameManager::tbG(bool isPlayerBider) const {
    if (!isPlayerBider || trickNo <= 0) return "";
    const std::string& trump = play ? play->Tarneeb : std::string("C");
    const char* colour = trump == "C" || trump == "K" ? "red" : "black";
    return std::string(" <size=30><color=") + colour + ">" + GetTarneebG() + "</color></size>";
}

// Without a play object the trump counts as "C"; a letter other than "C", "P" or "T" gives the
// diamond.
std::string GameManager::GetTarneebG() const {
    const std::string trump = play ? play->Tarneeb : "C";
    if (trump == "C") return "♥";
    if (trump == "P") return "♠";
    if (trump == "T") return "♣";
    return "♦";
}

bool GameManager::isBestScore(int seat) const {
    return seat >= 1 && seat <= 4 && scoreBest[seat - 1] == "O";
}

// The rows are switched off along with the panel, so that the next showing can reveal them one at
// a time.
void GameManager::HideScoresPanel() {
    if (!GO_ScoresPanel) return;
    GO_ScoresPanel->active = false;
    for (int r = 1; r <= 4; ++r)
        if (Node* row = GO_ScoresPanel->find_or_null("VerticalPanel/Player" + std::to_string(r)))
            row->active = false;
}

// The text holds one record per player, separated by '*', in ranking order. Rows are filled while
// hidden, and whatever is to appear goes into ObjectsListToShow; the sequence started at the end
// reveals it in the order queued: panel, rows, then the items of a finished game.
void GameManager::ShowScoresPanel(const std::string& s1) {
    Log::w("ShowScores ...", 1);
    if (!GO_ScoresPanel) return;
    std::vector<std::string> parts = Split(s1, '*');
    ObjectsListToShow.push_back(GO_ScoresPanel->Ref());
    Node* winned = GO_ScoresPanel->FindRecursiveOrNull("WindedPoints");
    Node* buttons = GO_ScoresPanel->FindRecursiveOrNull("ButtonPanel");
    // These two are queued again only when the game is over, so they stay hidden after an ordinary
    // hand.
    for (Node* n : {winned, buttons})
        if (n) n->active = false;
    HideScoresPanel();
    std::vector<SortedScore> ranking;
    int j = 0;
    // With fewer than four records the remaining rows are left hidden.
    for (int r = 1; r <= 4 && r <= int(parts.size()); ++r) {
        SortedScore e;
        e.DeSerialize(parts[r - 1]);
        ranking.push_back(e);
        // The record carries only the player's id; this finds the index for the name and picture
        // in RoomPlayers.
        for (int i = 0; i < 4; ++i)
            if (RoomPlayers.PlayerIds[i] == e.player_id) j = i;
        Node* row = GO_ScoresPanel->find_or_null("VerticalPanel/Player" + std::to_string(r));
        if (!row) continue;
        if (Node* no = row->find_or_null("No")) {
            SetText(no, std::to_string(r));
            static constexpr Color rankColours[4] = {{1, 1, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}};
            no->color = rankColours[r - 1];
        }
        SetText(row->find_or_null("Name"), RoomPlayers.Nicknames[j]);
        SetText(row->find_or_null("Score" + std::to_string(r)), std::to_string(e.score));
        if (Node* circle = row->find_or_null("AvatarCircle" + std::to_string(r))) {
            if (Node* image = circle->FindRecursiveOrNull("Image")) {
                // The component is reused on later showings, so the image does not collect a new
                // one for each hand.
                PictureManager* pm = image->Get<PictureManager>();
                if (!pm) pm = image->Add<PictureManager>();
                pm->SetPicture(RoomPlayers.TypeAvatars[j], RoomPlayers.AvatarNames[j]);
            }
            if (Node* avatar = circle->FindRecursiveOrNull("Avatar"))
                avatar->color = ProfileManager::GetPlayerColor(e.player_id);
            // Positive ids show one flag and negative ids, such as those of the single-mode
            // robots, the other.
            if (Node* flag = circle->FindRecursiveOrNull("Flag")) flag->active = e.player_id > 0;
            if (Node* flagAI = circle->FindRecursiveOrNull("Flag_AI")) flagAI->active = e.player_id < 0;
        }
        ObjectsListToShow.push_back(row->Ref());
    }
    SetText(GO_ScoresPanel->FindRecursiveOrNull("Summary"), HandSummary());
    if (Node* timer = GO_ScoresPanel->FindRecursiveOrNull("Timer"))
        SetTimer(timer, DataManager::NewHandDelay - 1);
    // The end of the game titles the ranking itself: nothing floats over the panel's title.
    SetText(GO_ScoresPanel->find_or_null("Title"), I18n::Translate(isGameOver ? "GameOver" : "Ranking"));
    PanelAnimator::ShowPanel(GO_ScoresPanel, true);
    if (isGameOver) {
        // Stays 0 if the local player is not in the ranking; otherwise first place is 1.
        int position = 0;
        for (std::size_t r = 0; r < ranking.size(); ++r)
            if (ranking[r].player_id == ProfileManager::player.profile.Id) {
                position = int(r) + 1;
                break;
            }
        bool partnerWinner = false;
        // True when the top-ranked player's partner is seat 4, the local player.
        if (!ranking.empty())
            for (int i = 0; i < 4; ++i)
                if (UserId[i] == ranking[0].player_id) partnerWinner = getPartner(i + 1) == 4;
        const int points = ProfileManager::AddGameStats(false, position, partnerWinner);
        if (points > 0 && winned) {
            ObjectsListToShow.push_back(winned->Ref());
            SetText(winned->FindRecursiveOrNull("Score"), std::to_string(points));
        }
        if (buttons) ObjectsListToShow.push_back(buttons->Ref());
        if (Node* quit = GO_ScoresPanel->FindRecursiveOrNull("ButtonQuitter"))
            ObjectsListToShow.push_back(quit->Ref());
    }
    // An earlier sequence still running would take entries from the same queue, so it is stopped
    // first.
    if (showListSequence) scene.sequences.Stop(showListSequence);
    showListSequence = scene.sequences.Start(ShowObjectsList(0.1));
}

// What the hand gave, read before the totals: tricks per team and the bids made or missed in 400 and
// Tarneeb, the hand's points per seat in Leekha, the cards left per seat in UNO.
std::string GameManager::HandSummary() const {
    const GameType game = DataManager::CurrentGame();
    const std::string sep = "   ·   ";
    std::string out = I18n::Translate("Hand") + " " + std::to_string(handNo) + ":  ";
    // Games without partners get one entry per seat; a seat without a PlayerHand counts as 0 cards
    // in UNO.
    if (!game.isPartnership()) {
        for (int k = 0; k < 4; ++k) {
            const PlayerHand* seat = PlayerHand::Instance[k];
            const std::string value =
                game.isUno()
                    ? std::to_string(seat ? seat->hand.size() : 0) + " " + I18n::Translate("CardsLeft")
                    : std::to_string(scoreBID[k]) + " " + I18n::Translate("Points");
            out += (k ? sep : "") + NickNames[k] + " " + value;
        }
        return out;
    }
    // A check mark when the seat's own count reaches its bid, a cross otherwise.
    const auto mark = [&](int k) { return std::string(scoreBID[k] >= bidPlayer[k] ? " \u2713" : " \u2717"); };
    for (int team = 0; team < 2; ++team) {
        // Indexes 3 and 1 are seats 4 and 2, indexes 0 and 2 are seats 1 and 3.
        const int a = team == 0 ? 3 : 0, b = team == 0 ? 1 : 2; // the local side first
        out += (team ? sep : "") + NickNames[a] + " & " + NickNames[b] + " " +
               std::to_string(scoreBID[a] + scoreBID[b]) + " " + I18n::Translate("Tricks");
        // In 400 each player's bid is judged alone: 5 against a bid of 4 adds "5/4" and a check
        // mark after the name.
        if (game.is400())
            for (int k : {a, b})
                if (bidPlayer[k] > 0)
                    out += "  " + NickNames[k] + " " + std::to_string(scoreBID[k]) + "/" +
                           std::to_string(bidPlayer[k]) + mark(k);
        // In Tarneeb the bidder's bid is judged against the team's sum: 5 and 3 make a bid of 8,
        // though neither player reached it alone.
        for (int k : {a, b})
            if (game.isTarneeb() && UserId[k] == bidderUserId && bidPlayer[k] > 0)
                out += "  (" + I18n::Translate("Bid") + " " + std::to_string(bidPlayer[k]) + ": " +
                       I18n::Translate(scoreBID[a] + scoreBID[b] >= bidPlayer[k] ? "Made" : "Missed") + ")";
    }
    return out;
}

// Relies on bidderUserId and bidPlayer as last set by ShowScoresText; without a positive bid from
// the bidder nothing is shown.
void GameManager::AnnounceBidWinner() {
    for (int k = 0; k < 4; ++k)
        if (UserId[k] == bidderUserId && bidPlayer[k] > 0) {
            Overlay::Show(NickNames[k] + " " + I18n::Translate("WinsTheBid") + ": " +
                              std::to_string(bidPlayer[k]) + " " + GetTarneebG(),
                          5, 1, 2, 44, 3, 40, true, 0, 0); // rises a little, below the seats' bubbles
            return;
        }
}

// The pause grows by 0.1 s after each entry. Started with 0.1, the second, third and fourth
// entries follow the first after about 0.1, 0.3 and 0.6 s.
Sequence GameManager::ShowObjectsList(double step) {
    while (!ObjectsListToShow.empty()) {
        Node* n = ObjectsListToShow.front().get();
        // Removed before the wait, so a sequence stopped during the pause leaves no entry that was
        // already shown.
        ObjectsListToShow.erase(ObjectsListToShow.begin());
        // The node may have been destroyed while it was queued, hence the reference and this test.
        if (n && !n->IsDestroyed()) n->active = true;
        co_await wait(step);
        step += 0.1;
    }
}

// Works on a clone, so the template stays hidden and can be used again.
void GameManager::addParticle(Node* parent, Node* effectTemplate) {
    if (!parent || !effectTemplate) return;
    std::unique_ptr<Node> copy = effectTemplate->Clone();
    copy->active = true;
    copy->position = {0, 0, 0};
    Node* effect = parent->AddChild(std::move(copy));
    // The effect removes itself after 8 s. The callback holds a reference instead of the raw
    // pointer because the effect may have gone earlier with its parent.
    Tween::Call(effect, 8, [ref = effect->Ref()] {
        if (Node* e = ref.get()) e->Destroy();
    });
}

// Closes the hand: play is stopped, the old panel hidden, the outcome sounded, and then the new
// scores are shown. In the message, x feeds the seat labels, s1 the ranking, and s2 is "O" when
// the game is over.
void GameManager::ev_hand_end(MessageStruct& m) {
    setHandTrickNo(m.handNo, m.trickNo);
    DataManager::isGameStarted = true;
    Log::w("()()() room_event srvHandEnd    m.i2=" + std::to_string(m.i2), 2);
    play->SetActivePlayerHand(nullptr);
    play->isPlayCardAllowed = false;
    HideScoresPanel();
    // Must be set before ShowScoresPanel, which picks the title and the end-of-game items by it.
    isGameOver = m.s2 == "O";
    if (m.i2 != 0) {
        Sound(41);
    } else {
        Log::w("Hand Over", 1);
        Sound(13);
    }
    if (isGameOver) {
        // Seat of the user id in i2, or 0 if nobody at the table has it; then neither the losing
        // nor the winning branch runs.
        const int seat = [&] {
            for (int i = 0; i < 4; ++i)
                if (UserId[i] == m.i2) return i + 1;
            return 0;
        }();
        if (seat == 1 || seat == 3) {
            Log::w("Game Over, I lose", 2);
            Sound(12);
            // Both effects play on seat 4, the local player's, whichever seat of the side i2
            // names.
            addParticle(PlayerHand::Instance[3] ? PlayerHand::Instance[3]->node : nullptr, GO_LoseEffect);
            DataManager2::SetLeaderbordScore(1);
        } else if (seat == 2 || seat == 4) {
            Log::w("Game Over, I win", 2);
            Sound(15);
            addParticle(PlayerHand::Instance[3] ? PlayerHand::Instance[3]->node : nullptr, GO_WinEffect);
            DataManager2::SetLeaderbordScore(DataManager::isSingleMode ? 3 : 5);
        }
    }
    HideLeaveDialog();
    // Must precede ShowScoresPanel: its summary reads the counts, bids and bidder that this call
    // stores.
    ShowScoresText(m.x);
    ShowScoresPanel(m.s1);
}

} // namespace kerno
