/*
 * Plays queued messages one at a time as text nodes that fly across the screen. Show only adds to
 * the queue and, unless isShowingMessage says that a run is under way, starts ShowAll, which works
 * until the queue is empty. Messages added meanwhile join the same run.
 */
#include "table/FloatingText.h"

#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/SceneLoader.h"
#include "ui/Text.h"
#include "ui/Tween.h"

namespace kerno {

namespace {

// The message goes to every text of the copy (the text and its shadow).
void SetTexts(Node& n, const std::string& message) {
    if (n.text) n.text->text = message;
    for (auto& c : n.Children()) SetTexts(*c, message);
}

} // namespace

FloatingText::FloatingText() {
    SceneLoader::Instantiate(Template); // read before any frame update (see Overlay)
}

void FloatingText::Show(const std::string& message, Vec3 start, Vec3 end) {
    queue.push_back({message, start, end});
    if (isShowingMessage) return;
    // Without a scene the message stays queued, and the next Show that finds one plays it too.
    Scene* scene = node->GetScene();
    if (!scene) return;
    isShowingMessage = true;
    scene->sequences.Start(ShowAll(), node);
}

Sequence FloatingText::ShowAll() {
    while (!queue.empty()) {
        Item next = std::move(queue.front());
        queue.pop_front();
        Node* parent = GO_OverlayFrom ? GO_OverlayFrom : node;
        if (auto copy = SceneLoader::Instantiate(Template)) {
            Node* item = parent->AddChild(std::move(copy));
            SetTexts(*item, next.message);
            if (Node* t = item->find_or_null("Text")) t->color = textColor;
            item->SetWorldPosition(next.start);
            Vec3 end = next.end;
            // For a root 720 high and a text 60 high the end is y = 360 + 60 = 420, above the
            // visible half of 360.
            if (end.x == 0 && end.y == 0) {
                // Up past the top edge of the screen.
                float top = item->Root()->size.y / 2 + item->size.y;
                end = {next.start.x, top, next.start.z};
            }
            Tween::MoveWorld(item, end, displayTime);
            co_await wait(displayTime);
            item->Destroy();
        }
        co_await wait(delayBetweenMessages);
    }
    isShowingMessage = false;
}

} // namespace kerno
