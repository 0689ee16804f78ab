/*
 * Decides which card object carries which code while part of the cards in play are unknown.
 * ForCode is the way in: a hidden code takes a marked spare through StandIn, a real one goes to
 * Claim, which picks the object that should show it and lets TakeCode swap the two identities. The
 * standIn flag on the deck's shared cards is the only record of who is standing in. State,
 * player_no and the hand lists are never written here, so placing the returned card is left to the
 * caller.
 */
#include "table/HiddenHands.h"

#include "protocol/HiddenCard.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/PlayerHand.h"
#include "ui/Node.h"

#include <algorithm>

namespace kerno {

CardManager* HiddenHands::Spare(const CardManager* besides, const std::vector<std::string>& shown) {
    if (!Deck::Instance) return nullptr;
    const auto& cards = Deck::Instance->cardInfo;
    // From the bottom of the deck: the cards dealt or drawn next come from the top.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        CardManager* c = *it;
        // StandIn leaves state at "deck", so the standIn test is what keeps two hidden cards from
        // getting the same object.
        if (c != besides && c->state == "deck" && !c->standIn &&
            std::find(shown.begin(), shown.end(), c->entityId) == shown.end())
            return c;
    }
    return nullptr;
}

CardManager* HiddenHands::StandIn(const std::vector<std::string>& shown) {
    CardManager* c = Spare(nullptr, shown);
    if (c) {
        c->standIn = true;
        c->hidden = true;
    }
    return c;
}

CardManager* HiddenHands::ForCode(const std::string& code, const PlayerHand* holder,
                                  const std::vector<std::string>& shown) {
    return HiddenCard::Is(code) ? StandIn(shown) : Claim(code, holder);
}

CardManager* HiddenHands::StandInOf(const PlayerHand* holder) {
    if (!holder) return nullptr;
    for (CardManager* c : holder->hand)
        if (c->standIn) return c;
    return nullptr;
}

CardManager* HiddenHands::GiftBack(int giverSeat) {
    if (!Deck::Instance) return nullptr;
    for (CardManager* c : Deck::Instance->cardInfo)
        if (c->standIn && c->state == "table" && c->player_no == giverSeat) return c;
    return StandInOf(PlayerHand::Seat(giverSeat));
}

CardManager* HiddenHands::Claim(const std::string& code, const PlayerHand* holder) {
    CardManager* card = Deck::Instance ? Deck::Instance->getEntityById(code) : nullptr;
    if (!card || !holder) return card;
    // A card already in this holder's hand keeps its object and only loses the mark; one in view
    // elsewhere is returned untouched.
    const bool held = card->state == "hand" && card->player_no == holder->player_no;
    const bool unseen = card->state == "deck" || card->standIn;
    if (held || !unseen) {
        if (held) card->standIn = false;
        return card;
    }
    CardManager* into = StandInOf(holder);
    // Only a card standing in for someone else needs a spare here; a plain deck card can be handed
    // out as it is.
    if (!into && card->standIn) into = Spare(card, {});
    return into ? TakeCode(code, *into) : card;
}

CardManager* HiddenHands::TakeCode(const std::string& code, CardManager& into) {
    CardManager* card = Deck::Instance ? Deck::Instance->getEntityById(code) : nullptr;
    if (!card) return nullptr;
    if (card != &into) SwapIdentities(*card, into);
    into.standIn = false;
    return &into;
}

// Position, state, owner and the standIn and hidden marks stay with each object.
void HiddenHands::SwapIdentities(CardManager& a, CardManager& b) {
    std::swap(a.entityId, b.entityId);
    std::swap(a.cardCod, b.cardCod);
    std::swap(a.order, b.order);
    std::swap(a.points, b.points);
    if (a.node && b.node) std::swap(a.node->name, b.node->name);
    a.updateCardImage();
    b.updateCardImage();
}

} // namespace kerno
