/*
 * Puts short-lived nodes on the scene's canvas and schedules the removal of each one as it is
 * created. Announcements wait in the static OverlayList, and Update takes one out per spacing
 * interval and hands it to OverlayText. Flying items bypass that queue: they are placed, scaled
 * and moved at once, and some end in a particle burst with a sound. A raised
 * DataManager::isDoingEvent cuts most display times to one second.
 */
#include "table/Overlay.h"

#include "base/Log.h"
#include "base/SoundManager.h"
#include "protocol/DataManager.h"
#include "table/DataManager2.h"
#include "table/EffectRandom.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/SceneLoader.h"
#include "ui/Text.h"
#include "ui/Tween.h"

namespace kerno {

namespace {

// The node may be destroyed before the time is up, so the callback holds a Ref and tests it
// instead of keeping the raw pointer.
void RemoveAfter(Node* n, double seconds) {
    Tween::Call(n, seconds, [r = n->Ref()] {
        if (r) r->Destroy();
    });
}

// The canvas takes ownership; the returned pointer is only borrowed. The world position is set
// after the item has its parent, because the local position depends on that parent.
Node* PlaceUnder(Node* canvas, std::unique_ptr<Node> item, Vec3 from) {
    Node* n = canvas->AddChild(std::move(item));
    n->SetWorldPosition(from);
    return n;
}

// On arrival: a sound and a copy of the particle effect at the end point, removed after `life`.
void Burst(const NodeRef& canvas, const Node* particles, int sound, Vec3 at, double life) {
    // Without a particle template the arrival is silent too, since the sound is played after this
    // test.
    if (!particles || !canvas) return;
    if (SoundManager::Instance) SoundManager::Instance->play(sound);
    RemoveAfter(PlaceUnder(canvas.get(), particles->Clone(), at), life);
}

} // namespace

Overlay::Overlay() {
    Instance = this;
    // Read the templates now: a template read for the first time inside a frame update would give
    // a first copy without its children (the tree defers them until the update ends).
    for (const char* name : {"Prefabs/OverlayText1", "Prefabs/OverlayCircle", "Prefabs/OverlayImage1"})
        SceneLoader::Instantiate(name);
}

Overlay::~Overlay() {
    // A newer Overlay may have registered itself meanwhile, and its registration must survive.
    if (Instance == this) Instance = nullptr;
}

void Overlay::Show(const std::string& Message, int TextColor, int TypeOverlay, int TypeAnimation,
                   int fontSize, int Delay, float JumpHeight, bool isRelatifPosition, float X, float Y) {
    if (!DataManager::isLastEvent) return;
    // The values follow the field order of OverlayStruct, where TypeOverlay comes before
    // TextColor, the reverse of the parameters.
    OverlayList.push_back({Message, TypeOverlay, TextColor, TypeAnimation, fontSize, Delay, JumpHeight,
                           isRelatifPosition, X, Y});
}

void Overlay::Error(const std::string& Message) {
    Log::w("Error: " + Message, 5);
    OverlayList.push_back({Message, 1, 5, 2, 30, 5, 1000, true, 0, 0});
}

void Overlay::Update(double dt) {
    // Time also accumulates while the queue is empty, so a message after a pause appears on the
    // next update. In a run of messages with 0.1 s frames, the next one comes on the third frame
    // (0.3 > 0.25).
    delai += dt;
    if (OverlayList.empty() || delai <= Spacing) return;
    // Moved out first, because pop_front destroys the element.
    OverlayStruct o = std::move(OverlayList.front());
    OverlayList.pop_front();
    OverlayText(o);
    delai = 0;
}

// Falls back to the root node, so callers get a usable parent without a null test.
Node* Overlay::Canvas() {
    Node& root = *node->Root();
    Node* canvas = root.FindObjectRecursively("Canvas");
    return canvas ? canvas : &root;
}

void Overlay::OverlayText(const OverlayStruct& o) {
    // Set before the kind is tested, so OLog gets its starting point even from an entry that shows
    // nothing.
    GO_OverlayFrom = Canvas();
    if (o.TypeOverlay != 1) return;
    auto copy = SceneLoader::Instantiate("Prefabs/OverlayText1");
    if (!copy) return;
    Node* item = GO_OverlayFrom->AddChild(std::move(copy));
    if (Node* t = item->FindObjectInChildren("Text"); t && t->text) {
        t->text->text = o.Message;
        if (o.fontSize > 0) t->text->fontSize = static_cast<float>(o.fontSize);
    }
    Vec3 at{o.X, o.Y, 0};
    // A template at (0, 50) with X = 10 and Y = 20 lands at (10, 70) and keeps its z; absolute
    // placement uses z = 0.
    if (o.isRelatifPosition) at = {item->position.x + o.X, item->position.y + o.Y, item->position.z};
    item->position = at;
    double life = DataManager::isDoingEvent ? 1 : o.Delay;
    if (o.TypeAnimation == 2) {
        Tween::MoveY(item, o.JumpHeight, life).SetEase(Ease::InSine);
    } else if (o.TypeAnimation == 1) {
        // Whole seconds halved as integers: a life of 5 gives 2 s for each leg, and the item then
        // rests until its removal at 5 s.
        double half = static_cast<int>(life) / 2;
        Tween::MoveY(item, o.JumpHeight, half)
            .SetEase(Ease::InBounce)
            .SetOnComplete([r = item->Ref(), o, half] {
                if (r) Tween::MoveY(r.get(), -o.JumpHeight, half).SetEase(Ease::OutBounce);
            });
    }
    // A timer separate from the animation, so an item with another animation type is removed as
    // well.
    RemoveAfter(item, life);
}

Node* Overlay::Place(std::unique_ptr<Node> item, Vec3 from) {
    return PlaceUnder(Canvas(), std::move(item), from);
}

void Overlay::FlottingText(const std::string& Message, int TextColor, Vec3 from, Vec3 to, int fontSize,
                           int Delay) {
    if (!DataManager::isLastEvent) return;
    auto copy = SceneLoader::Instantiate("Prefabs/OverlayCircle");
    if (!copy) return;
    Node* item = Place(std::move(copy), from);
    if (Node* t = item->FindObjectInChildren("Text"); t && t->text) {
        t->text->text = Message;
        t->text->fontSize = static_cast<float>(fontSize);
        t->color = DataManager2::GetColor(TextColor);
    }
    double t = DataManager::isDoingEvent ? 1 : Delay;
    // Growth is relative to the template's own scale: 0.8 ends at 1.2. Scaling and moving share t,
    // so full size is reached on arrival.
    Tween::Scale(item, {item->scale.x * 1.5f, item->scale.y * 1.5f}, t).SetEase(Ease::OutQuad);
    Tween::MoveWorld(item, to, t).SetEase(Ease::InSine);
    RemoveAfter(item, t);
}

void Overlay::FlottingImage(const std::string& image, int Delay, const Node* particles, Vec3 from, Vec3 to) {
    auto copy = SceneLoader::Instantiate("Prefabs/OverlayImage1");
    if (!copy) return;
    Node* item = Place(std::move(copy), from);
    Node* picture = item->find_or_null("Image");
    // Without an "Image" child the item itself carries the picture, and an Image is created if the
    // chosen node has none.
    if (!picture) picture = item;
    if (!picture->image) picture->image = std::make_unique<Image>();
    picture->image->sprite = image;
    // The random duration keeps pictures sent together from arriving in step.
    int t = EffectRandom::Range(Delay - 1, Delay + 2);
    Tween::Scale(item, {item->scale.x * 1.5f, item->scale.y * 1.5f}, t).SetEase(Ease::OutQuad);
    // The callback keeps the raw template pointer, so the caller must keep particles alive until
    // arrival. The burst lives for t / 2 in whole seconds: 2 when t is 5.
    Tween::MoveWorld(item, to, t)
        .SetEase(Ease::InSine)
        .SetOnComplete([c = Canvas()->Ref(), particles, to, t] { Burst(c, particles, 16, to, t / 2); });
    RemoveAfter(item, t);
}

void Overlay::FlottingGO(const Node* templ, const Node* particles, int ParticleSound, Vec3 from, Vec3 to,
                         int Delay) {
    if (!templ) {
        Log::w("FlottingGO: no template", 5);
        return;
    }
    Node* item = Place(templ->Clone(), from);
    double t = DataManager::isDoingEvent ? 1 : EffectRandom::Real(Delay - 1.f, Delay + 2.f);
    Tween::Scale(item, {item->scale.x * 2, item->scale.y * 2}, t).SetEase(Ease::OutQuad);
    Tween::MoveWorld(item, to, t)
        .SetEase(Ease::InSine)
        .SetOnComplete([c = Canvas()->Ref(), particles, ParticleSound, to] {
            Burst(c, particles, ParticleSound, to, 3);
        });
    // Stays 0.2 s past arrival, so the object is still visible when the burst begins.
    RemoveAfter(item, t + 0.2);
}

void Overlay::AnimateParticles(Node* parent, const Node* particles, Vec3 point, int Delay, int Repetition) {
    if (!parent || !particles) return;
    for (int i = 0; i < Repetition; ++i) {
        Node* copy = parent->AddChild(particles->Clone());
        // The random offset scatters the copies around the point, so they don't land on top of
        // each other.
        float dx = static_cast<float>(EffectRandom::Range(-10, 10));
        float dy = static_cast<float>(EffectRandom::Range(-10, 10));
        Tween::Move(copy, {point.x + dx, point.y + dy, point.z}, 1).SetEase(Ease::InSine);
        RemoveAfter(copy, EffectRandom::Range(Delay - 1, Delay + 1));
    }
}

void Overlay::OLog(const std::string& Message, int color) {
    Log::w(Message, color);
    // Before any announcement was shown, the flight starts from the canvas found now.
    Node* from = GO_OverlayFrom ? GO_OverlayFrom : Canvas();
    if (!GO_OverlayTo) {
        Log::w("OLog: no target element", 5);
        return;
    }
    int textColor = EffectRandom::Range(1, 8);
    int delay = EffectRandom::Range(5, 10);
    // The color argument serves the log line only; the flying text gets its own random colour
    // number and duration.
    FlottingText(Message, textColor, from->WorldPosition(), GO_OverlayTo->WorldPosition(), 40, delay);
}

} // namespace kerno
