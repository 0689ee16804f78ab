#pragma once

#include <string>
#include <vector>

namespace kerno {

class CardManager;
class PlayerHand;

// Other seats' hands as a seat's view shows them: each hidden card ("XX") is stood for, face down, by
// a spare card of the deck. When a code comes into view (played, drawn, handed over), the card object
// where the view puts it takes that code, and the object that had it takes the stand-in's: nothing
// visible moves, and every card keeps one object.
class HiddenHands {
public:
    // A spare deck card to stand for a hidden card; never one of `shown` (codes the same message shows).
    static CardManager* StandIn(const std::vector<std::string>& shown);
    // A hidden code gets a stand-in, a code in view its own card (see Claim).
    static CardManager* ForCode(const std::string& code, const PlayerHand* holder,
                                const std::vector<std::string>& shown = {});
    // The card with this code, at `holder` when it can be: a code lying unseen in the deck or behind
    // another seat's back becomes one of holder's stand-ins (or, holder having none, a spare deck card).
    static CardManager* Claim(const std::string& code, const PlayerHand* holder);
    // The stand-in `into` takes the code (the card that had it takes the stand-in's) and is a card in
    // view from now on.
    static CardManager* TakeCode(const std::string& code, CardManager& into);
    // One of holder's stand-ins, or null.
    static CardManager* StandInOf(const PlayerHand* holder);
    // A hidden Leekha gift of giverSeat: a stand-in it laid on the table, else (the gift not laid yet)
    // one from its hand; or null.
    static CardManager* GiftBack(int giverSeat);

private:
    static CardManager* Spare(const CardManager* besides, const std::vector<std::string>& shown);
    static void SwapIdentities(CardManager& a, CardManager& b);
};

} // namespace kerno
