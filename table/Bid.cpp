/*
 * Runs one bidding turn, from the server's request to the local player's answer. bidChoiceBegin
 * loads the turn's bids and limits, and opens the panel only for seat 4. The plus, minus and trump
 * buttons then change iBidToComfirm and typeTarneeb, and each change of the bid refreshes the
 * buttons and the text. OK and pass both end in bidChoiceEnd, which hides the panel and sends the
 * bid. Bind must have found the panel for anything to show, but the bid state works without it.
 */
#include "table/Bid.h"

#include "base/I18n.h"
#include "base/Log.h"
#include "net/Network.h"
#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Button.h"
#include "ui/Node.h"
#include "ui/Text.h"

#include <algorithm>

namespace kerno {

namespace {

// These letters are the names of the trump buttons under "Tarneeb" as well as the values stored as
// the trump and sent, so renaming one changes both.
constexpr const char* kTrumps[] = {"C", "P", "K", "T"};

} // namespace

Bid::Bid() {
    Instance = this;
    isVisible = false;
    isBidConfirmed = false;
}

Bid::~Bid() {
    // Cleared only if it still points here, so that a Bid created later stays registered.
    if (Instance == this) Instance = nullptr;
}

void Bid::Bind(Node* root) {
    GO_BidPanel = root ? root->FindObjectRecursively("BidPanel") : nullptr;
    // Without a panel no button is bound, and the other element pointers keep their earlier
    // values.
    if (!GO_BidPanel) return;
    GO_TarneebPanel = GO_BidPanel->FindObjectRecursively("Tarneeb");
    GO_PassButton = GO_BidPanel->FindObjectRecursively("PassButton");
    GO_OKButton = GO_BidPanel->FindObjectRecursively("OKButton");
    GO_BidText = GO_BidPanel->FindObjectRecursively("BidText");
    GO_BidInfo = GO_BidPanel->FindRecursiveOrNull("BidInfo");
    TableHost::OnClick(GO_BidPanel->FindObjectRecursively("PlusButton"), [this] { BidPlus(); });
    TableHost::OnClick(GO_BidPanel->FindObjectRecursively("MoinsButton"), [this] { BidMoins(); });
    TableHost::OnClick(GO_OKButton, [this] { BidOK(); });
    TableHost::OnClick(GO_PassButton, [this] { BidPass(); });
    if (GO_TarneebPanel)
        for (const char* letter : kTrumps)
            TableHost::OnClick(GO_TarneebPanel->Child(letter), [this, letter] { ChangeTarneeb(letter); });
    GO_BidPanel->SetActive(false);
    isVisible = false;
}

void Bid::ShowBidText(int value) {
    if (GO_BidText && GO_BidText->text) GO_BidText->text->text = std::to_string(value);
    if (!GO_BidInfo || !GO_BidInfo->text) return;
    GO_BidInfo->SetActive(DataManager::CurrentGame().is400());
    GO_BidInfo->text->text = I18n::Translate("BidMinimum") + " " + std::to_string(currentPlayerMinBid) +
                             "     " + I18n::Translate("BidTotal") + " " + std::to_string(RunningTotal());
}

int Bid::RunningTotal() const {
    // A pass is -1 and must not lower the sum. With bids 3, -1, 2, -1 and 4 being chosen, the
    // total is 4 + 3 + 0 + 2 + 0 = 9.
    int total = std::max(iBidToComfirm, 0);
    for (int b : bidPlayer) total += std::max(b, 0);
    return total;
}

// Pass only in Tarneeb when no bid is forced; confirm always in 400, otherwise once a bid is chosen.
void Bid::RefreshButtons() {
    const GameType game = DataManager::CurrentGame();
    if (GO_PassButton) GO_PassButton->SetActive(game.isTarneeb() && minTarneeb == 0);
    if (GO_OKButton) GO_OKButton->SetActive(game.is400() || iBidToComfirm > 0);
}

void Bid::bidChoiceBegin(int userId, int proposedBid, int order, const std::array<int, 4>& bids,
                         const std::string& trumpType, int lowestBid, const std::string& trump) {
    // Opens the turn for one answer; while this is true bidChoiceEnd sends nothing.
    isBidConfirmed = false;
    currentPlayer = PlayerHand::SeatOf(userId);
    bidPlayer = bids;
    currentPlayerMinBid = lowestBid;
    playerOrder = order;
    currentuserId = userId;
    Log::w("bidChoiceBegin player=" + std::to_string(currentPlayer) + " bid=" + std::to_string(proposedBid) +
               " order=" + std::to_string(order) + " min=" + std::to_string(lowestBid) + " type=" + trumpType,
           4);
    iBidToComfirm = proposedBid;
    const GameType game = DataManager::CurrentGame();
    if (GO_TarneebPanel) GO_TarneebPanel->SetActive(!game.is400());
    // Goes through ChangeTarneeb so that TablePlay gets the trump too: bidChoiceEnd sends the
    // table's copy when there is a table.
    if (!game.is400()) ChangeTarneeb(trump);
    const bool nobodyBid = std::none_of(bids.begin(), bids.end(), [](int b) { return b > 0; });
    // The fourth bidder in Tarneeb may not pass when nobody has bid. A proposed -1 or 0 becomes 7,
    // while a proposed 8 stays 8.
    if (game.isTarneeb() && order == 4 && nobodyBid) {
        minTarneeb = 7;
        iBidToComfirm = std::max(iBidToComfirm, 7);
    } else {
        minTarneeb = 0;
    }
    // Needs minTarneeb and iBidToComfirm from the lines above: the first decides on the pass
    // button, the second on OK.
    RefreshButtons();
    // A proposal of -1 means no bid yet; counting with the plus button has to start from 0.
    if (iBidToComfirm == -1) iBidToComfirm = 0;
    CheckTarneebButtons();
    ShowBidText(iBidToComfirm);
    if (currentPlayer == 4) BidShow(true);
}

void Bid::ChangeTarneeb(const std::string& letter) {
    typeTarneeb = letter;
    Log::w("ChangeTarneeb to " + letter, 4);
    CheckTarneebButtons();
    if (TablePlay::Instance) TablePlay::Instance->Tarneeb = letter;
}

void Bid::CheckTarneebButtons() {
    if (!GO_TarneebPanel) return;
    for (const char* letter : kTrumps) {
        Node* button = GO_TarneebPanel->Child(letter);
        if (!button) continue;
        const bool chosen = typeTarneeb == letter;
        // The mark is optional, but the chosen button is also enlarged, so the choice shows
        // without it.
        if (Node* mark = button->Child("Checked")) mark->SetActive(chosen);
        button->scale = chosen ? Vec2{1.4f, 1.3f} : Vec2{1, 1};
    }
}

void Bid::BidPlus() {
    const GameType game = DataManager::CurrentGame();
    // The highest bid is 13 in Tarneeb and 10 otherwise.
    if (iBidToComfirm < (game.isTarneeb() ? 13 : 10)) {
        TableHost::Sound(4);
        ++iBidToComfirm;
        // The first step jumps to the lowest allowed bid: with a minimum of 7, 0 becomes 1 and
        // then 7. The next press gives 8.
        if (game.isTarneeb()) iBidToComfirm = std::max(iBidToComfirm, currentPlayerMinBid);
        RefreshButtons();
    }
    ShowBidText(iBidToComfirm);
}

void Bid::BidMoins() {
    // Stops at the lowest allowed bid. From a starting 0 below that minimum the button does
    // nothing.
    if (iBidToComfirm > currentPlayerMinBid) {
        TableHost::Sound(4);
        --iBidToComfirm;
        RefreshButtons();
    }
    ShowBidText(iBidToComfirm);
}

void Bid::BidOK() {
    TableHost::Sound(4);
    bidChoiceEnd();
}

void Bid::BidPass() {
    // -1 is the code for a pass, while the panel shows 0.
    iBidToComfirm = -1;
    ShowBidText(0);
    bidChoiceEnd();
}

void Bid::bidChoiceEnd() {
    Log::w("bidChoiceEnd bid=" + std::to_string(iBidToComfirm), 4);
    // Comes before the check, so that a repeated press still closes the panel although it sends
    // nothing.
    BidShow(false);
    if (isBidConfirmed) {
        Log::w("Bid alreday confirmed !!!", 4);
        return;
    }
    if (DataManager::CurrentGame().isTarneeb()) {
        // In Tarneeb a bid left at 0 is treated as a pass.
        const int v = iBidToComfirm == 0 ? -1 : iBidToComfirm;
        const bool outbid = std::all_of(bidPlayer.begin(), bidPlayer.end(), [v](int b) { return b >= v; });
        bidNumber = outbid ? -1 : v;
    } else {
        bidNumber = iBidToComfirm;
    }
    // Set before sending, so another call in the same turn stops at the check above.
    isBidConfirmed = true;
    Log::w("Send EV_BID_PLAYER_CHOOSE_BID bid=" + std::to_string(bidNumber), 4);
    MessageStruct m;
    m.Dest = "S";
    m.CodeMsg = "BPC";
    m.RoomId = TablePlay::Instance ? TablePlay::Instance->host.RoomId() : 0;
    // The bidder's id goes into both fields; it is the userId given to bidChoiceBegin.
    m.PlayerSender = m.i2 = currentuserId;
    m.PlayerTarget = -99;
    m.i1 = bidNumber;
    m.s1 = TablePlay::Instance ? TablePlay::Instance->Tarneeb : typeTarneeb;
    Network::SendMsg(m);
}

void Bid::BidShow(bool on) {
    isVisible = on;
    if (!GO_BidPanel) return;
    // With a table its host shows and hides the panel; otherwise the element is switched directly.
    if (TablePlay::Instance) {
        TablePlay::Instance->host.ShowPanel(GO_BidPanel, on);
    } else {
        GO_BidPanel->SetActive(on);
    }
}

} // namespace kerno
