/*
 * Creates the nodes for screens built in code. Panel and Label both start from Place, which sets
 * position, size and colour, and then attach an image or a text; Card and the drawn background are
 * put together from them. The returned reference is the new child of the given parent, so callers
 * can go on to add a button, a rotation or children.
 */
#include "app/SceneBuilder.h"

#include "platform/PictureFiles.h"
#include "platform/Prefs.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace kerno {

namespace {

Node* Place(Node& parent, const std::string& name, Vec2 at, Vec2 size, Color color) {
    Node* n = parent.CreateChild(name);
    n->position = {at.x, at.y, 0};
    n->size = size;
    n->color = color;
    return n;
}

} // namespace

// An empty sprite leaves a plain shape in the given colour, and Client's picture collecting skips
// it.
Node& SceneBuilder::Panel(Node& parent, const std::string& name, Vec2 at, Vec2 size, Color color,
                          float cornerRadius, const std::string& sprite) {
    Node* n = Place(parent, name, at, size, color);
    n->image = std::make_unique<Image>();
    n->image->sprite = sprite;
    n->image->cornerRadius = cornerRadius;
    return *n;
}

Node& SceneBuilder::Label(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text,
                          float fontSize, Color color, bool bold) {
    Node* n = Place(parent, name, at, size, color);
    n->text = std::make_unique<Text>();
    n->text->text = text;
    n->text->fontSize = fontSize;
    n->text->bold = bold;
    n->text->wrap = false;
    return *n;
}

Node& SceneBuilder::Card(Node& parent, const std::string& name, Vec2 at, float angle, const std::string& rank,
                         const std::string& suit, bool red) {
    // The shadow is a sibling of the card, not a child, so it needs the angle set separately. Its
    // offset does not turn with the card: for a card at (100, 50) the shadow is at (108, 40)
    // whatever the angle.
    Panel(parent, name + "Shadow", {at.x + 8, at.y - 10}, {190, 270}, {0, 0, 0, 0.3f}, 20).rotation = angle;
    Node& card = Panel(parent, name, at, {190, 270}, {0.99f, 0.98f, 0.95f, 1}, 20);
    card.rotation = angle;
    Color ink = red ? Color{0.8f, 0.1f, 0.12f, 1} : Color{0.1f, 0.1f, 0.12f, 1};
    Label(card, "Suit", {0, -6}, {190, 160}, suit, 130, ink);
    Label(card, "Rank", {-62, 100}, {60, 50}, rank, 40, ink, true);
    // The second rank sits in the opposite corner, turned upside down as on a real card.
    Label(card, "Rank2", {62, -100}, {60, 50}, rank, 40, ink, true).rotation = 180;
    return card;
}

bool SceneBuilder::Has(const std::string& picture) const {
    return !PictureFiles::Find(imageRoot, picture).empty();
}

void SceneBuilder::Background(Node& root) const {
    // The image is needed in both cases: it carries the picture, or without a sprite shows the
    // root's plain colour.
    root.image = std::make_unique<Image>();
    std::string picture = "backgrounds/Background" + std::to_string(Prefs::GetInt("Background-Id", 1));
    if (Has(picture)) {
        root.image->sprite = picture;
        return;
    }
    root.color = {0.03f, 0.22f, 0.14f, 1};
    for (int i = 0; i < 6; ++i) {
        // k runs from 0 to 1. The first band is 2400 by 1400 with green 0.27, the last 1100 by 550
        // with exactly the Felt colour but for 0.02 more red. Each band is smaller than the one
        // before, so larger, darker ones show around it.
        float k = float(i) / 5;
        Color band{Felt.r + 0.02f * k, Felt.g + 0.06f * k - 0.06f, Felt.b + 0.03f * k - 0.03f, 1};
        Panel(root, "Light" + std::to_string(i), {0, 0}, {2400 - 260.f * i, 1400 - 170.f * i}, band,
              400 - 40.f * i);
    }
}

} // namespace kerno
