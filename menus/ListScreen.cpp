/*
 * Builds and clears scrolled lists, picks replies out of the received queue and sets up named
 * child nodes. The caller holds the state: it passes its own vector of shown lines, which AddLine
 * uses both to remember a line and to work out where the next one goes, and which ClearLines
 * empties. Lookups tolerate a missing parent or child, so a scene lacking an element goes on
 * without it.
 */
#include "menus/ListScreen.h"

#include "base/Log.h"
#include "net/Network.h"
#include "profile/PictureManager.h"
#include "ui/Button.h"
#include "ui/Node.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace kerno {

namespace {

constexpr float LineGap = 10;

// Lines go into the scroll view's content node when it is found, else straight into the container.
Node* ContentOf(Node* container) {
    if (container && container->scrollView)
        if (Node* c = container->find_or_null(container->scrollView->content)) return c;
    return container;
}

} // namespace

Color ListScreen::Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, 1};
}

void ListScreen::PaintTabs(Node* panel, const std::vector<std::string>& names, int chosen) {
    for (int t = 0; panel && t < int(names.size()); ++t)
        if (Node* tab = panel->FindRecursiveOrNull(names[t]))
            tab->color = Hex(t + 1 == chosen ? Chosen : NotChosen);
}

bool ListScreen::TakeReply(std::string_view scanName, const std::vector<std::string>& codes,
                           MessageStruct& out) {
    // The scan runs over a copy; the index fits the live queue because this scan removes nothing
    // before the match and ends there.
    const std::vector<std::string> queue = Network::ReceivedMessages();
    for (std::size_t i = 0; i < queue.size(); ++i) {
        MessageStruct m;
        if (!m.DeSerialize(queue[i])) {
            Log::w(std::string(scanName) + " Received Msg ignored" + queue[i], 3);
            return false;
        }
        if (std::find(codes.begin(), codes.end(), m.CodeMsg) == codes.end()) continue;
        Network::RemoveReceivedMessage(i);
        out = std::move(m);
        return true;
    }
    return false;
}

Node* ListScreen::AddLine(const Node* lineTemplate, Node* container, std::vector<Node*>& shown) {
    Node* content = ContentOf(container);
    if (!lineTemplate || !content) return nullptr;
    std::unique_ptr<Node> copy = lineTemplate->Clone();
    copy->active = true;
    copy->anchor = {0.5f, 1};
    copy->pivot = {0.5f, 1};
    const float height = copy->size.y + LineGap;
    // With a template 90 high the step is 100: the first line sits at -10, the second at -110, and
    // two lines need a content height of 210.
    copy->position = {0, -LineGap - height * float(shown.size()), 0};
    Node* line = content->AddChild(std::move(copy));
    shown.push_back(line);
    if (content != container)
        content->size.y = std::max(container->size.y, LineGap + height * float(shown.size()));
    return line;
}

void ListScreen::ClearLines(std::vector<Node*>& shown) {
    // The vector only points at lines that the content node owns, so it must be emptied once they
    // are destroyed.
    for (Node* line : shown) line->Destroy();
    shown.clear();
}

void ListScreen::ShowPicture(Node* image, const std::string& type, const std::string& file) {
    if (!image) {
        Log::w("GetComponent PictureManager not found", 3);
        return;
    }
    PictureManager* pm = image->Get<PictureManager>();
    if (!pm) pm = image->Add<PictureManager>();
    pm->SetPicture(type, file);
}

void ListScreen::ShowFlag(Node* flag, const std::string& countryCode) {
    if (!flag) return;
    // Without a code the earlier picture stays set but hidden.
    if (!countryCode.empty()) ShowPicture(flag, "Flag", countryCode);
    flag->active = !countryCode.empty();
}

void ListScreen::OnClick(Node* parent, std::string_view path, std::function<void()> f) {
    Node* n = parent ? parent->find_or_null(path) : nullptr;
    // The path is tried first, then a search through the whole subtree.
    if (!n && parent) n = parent->FindRecursiveOrNull(path);
    if (n && n->button) n->button->onClick = std::move(f);
}

void ListScreen::SetActive(Node* parent, std::string_view path, bool on) {
    Node* n = parent ? parent->find_or_null(path) : nullptr;
    if (!n && parent) n = parent->FindRecursiveOrNull(path);
    if (n) n->active = on;
}

void ListScreen::ScrollToStart(Node* container) {
    if (container && container->scrollView) ScrollView::SetNormalizedPosition(*container, {0, 1});
}

} // namespace kerno
