/*
 * Builds a fresh set of card nodes at each CreateDeck and keeps them until the next one.
 * CreateDeck destroys the old nodes, empties the hands that pointed at them, puts the anchor back
 * and lets Fill clone the template once for each code of the game's list. EndPosition later moves
 * the anchor away, and the next CreateDeck undoes that. Bind has to come first, since it supplies
 * the anchor, its home position and the template.
 */
#include "table/Deck.h"

#include "base/Log.h"
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "table/CardManager.h"
#include "table/CardSelect.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "ui/Scene.h"
#include "ui/SceneLoader.h"
#include "ui/Tween.h"

namespace kerno {

namespace {

constexpr Vec3 kDeckAside{180, -170, 0};

// The anchor can be destroyed during the two seconds, so the reference is tested after the wait.
// The target is counted from the bound position, so repeated slides do not add up: from (0, 0) the
// deck ends at (180, -170) each time.
Sequence SlideAside(NodeRef deck, Vec3 start, double duration) {
    co_await wait(2);
    if (!deck) co_return;
    deck->position = start;
    Vec3 to{start.x + kDeckAside.x, start.y + kDeckAside.y, start.z + kDeckAside.z};
    if (DataManager::isLastEvent && duration > 0) {
        Tween::Move(deck.get(), to, duration).SetEase(Ease::OutQuad);
    } else {
        deck->position = to;
    }
}

} // namespace

Deck::Deck() {
    Instance = this;
}

Deck::~Deck() {
    if (Instance == this) Instance = nullptr;
}

bool Deck::Bind(Node* deckAnchor) {
    GO_Deck = deckAnchor;
    if (!GO_Deck) Log::w("Deck: no deck anchor", 5);
    if (GO_Deck) startPosition = GO_Deck->position;
    LoadTemplate();
    return GO_Deck && cardTemplate;
}

// A template read during a walk of the tree gets its elements only when the walk ends; it is read
// again then.
bool Deck::TemplateReady() const {
    return cardTemplate && cardTemplate->Child("Image");
}

void Deck::LoadTemplate() {
    if (!TemplateReady()) cardTemplate = SceneLoader::Instantiate("Prefabs/Card");
}

void Deck::CreateDeck() {
    isDeckReady = false;
    for (auto& ref : GO_ListCards)
        if (Node* n = ref.get()) n->Destroy();
    GO_ListCards.clear();
    cardInfo.clear();
    // The hands held those cards: none may keep a card that no longer exists.
    for (PlayerHand* seat : PlayerHand::Instance)
        if (seat) seat->hand.clear();
    LoadTemplate();
    // A template without its elements would give cards without an image, so the whole method runs
    // again when the tree walk ends; isDeckReady stays false until then.
    if (GO_Deck && cardTemplate && !TemplateReady() && TreeWalk::Walking()) {
        TreeWalk::Defer([this] { CreateDeck(); });
        return;
    }
    if (!GO_Deck || !cardTemplate) {
        Log::w("CreateDeck: no deck anchor or card template", 5);
        return;
    }
    // A slide still running from the last hand would overwrite the position set below.
    Tween::Cancel(GO_Deck);
    GO_Deck->position = startPosition;
    Fill();
    isDeckReady = true;
}

void Deck::Fill() {
    TableHost::Sound(20);
    const bool uno = DataManager::CurrentGame().isUno();
    const auto& codes = uno ? CardGameRules52::cardCodUno : CardGameRules52::cardCod;
    // The index i reads the codes and the points together, so both tables must keep the same
    // order; it also becomes the card's order.
    for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
        auto copy = cardTemplate->Clone();
        copy->name = codes[i];
        Node* n = GO_Deck->AddChild(std::move(copy));
        auto* card = n->Add<CardManager>();
        card->Bind();
        if (card->GO_Image) {
            card->GO_Image->Add<CardSelect>()->Install(card);
            TableHost::OnClick(card->GO_Image->Child("Button"), [card] { card->onCardImageClicked(); });
        }
        card->cardCod = card->entityId = codes[i];
        card->points = CardGameRules52::points[i];
        card->player_no = card->trick = card->firstPlayer = card->cardScore = card->CardScoreAlgo = 0;
        card->hidden = !DataManager::isDebugMode;
        card->isValidCard = true; // unshaded until the first turn marks the hand
        card->order = i;
        card->ChangeParent(GO_Deck, "deck", 0);
        cardInfo.push_back(card);
        GO_ListCards.push_back(n->Ref());
    }
}

void Deck::Arrange() {
    for (CardManager* card : cardInfo) {
        if (card->state != "table") continue;
        Node* n = card->node;
        // Cards are straightened first because RotateBy turns from the present angle: without the
        // reset, a further call would add its turn to the last one.
        n->rotation = 0;
        n->position = {};
        float turn = static_cast<float>(TableHost::Random(-7, 7));
        if (DataManager::isLastEvent) {
            Tween::Call(n, 0.1, [n] { n->scale = {1.2f, 1.2f}; });
            Tween::RotateBy(n, turn, 0.1).SetEase(Ease::OutQuad);
        } else {
            n->scale = {1.2f, 1.2f};
            n->rotation = turn;
        }
    }
}

void Deck::EndPosition(double duration) {
    Scene* s = GO_Deck ? GO_Deck->GetScene() : nullptr;
    if (s) s->sequences.Start(SlideAside(GO_Deck->Ref(), startPosition, duration), GO_Deck);
}

CardManager* Deck::getEntityById(const std::string& id) const {
    for (CardManager* card : cardInfo)
        if (card->entityId == id) return card;
    return nullptr;
}

} // namespace kerno
