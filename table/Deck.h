#pragma once

#include "ui/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace kerno {

class CardManager;

// The cards of the current hand: made from the card template at every hand start, owned here, lying
// on the deck anchor until they are dealt.
class Deck {
public:
    static inline Deck* Instance = nullptr;

    std::unique_ptr<Node> cardTemplate;              // the card template ("Prefabs/Card")
    Node* GO_Deck = nullptr;                         // the deck anchor
    Vec3 startPosition;                              // the deck anchor's position when the deck was bound
    std::vector<CardManager*> cardInfo;              // current cards, in creation order
    static inline std::vector<NodeRef> GO_ListCards; // the same cards, for destruction
    bool isDeckReady = false;

    Deck();
    ~Deck();
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    // Takes the deck anchor and loads the card template; false (logged) when either is missing.
    bool Bind(Node* deckAnchor);
    // Destroys the previous cards and fills the deck for DataManager::typeGame.
    void CreateDeck();
    // Straightens the cards lying on the table into a casual pile.
    void Arrange();
    // After dealing: the deck slides aside (2 s later, over `duration`).
    void EndPosition(double duration);
    // The first card whose id is `id`, or null.
    CardManager* getEntityById(const std::string& id) const;

private:
    void Fill();
    bool TemplateReady() const;
    void LoadTemplate();
};

} // namespace kerno
