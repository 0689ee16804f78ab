/*
 * Checks the node tree: finding nodes by path or name, copying branches, changing the tree while
 * it is being updated, and placing nodes in their parents. The fixture builds one small tree that
 * the tests bend to their needs. For changes during a walk, a test hangs a behaviour on a node and
 * calls scene.Update, so the behaviour's code runs in the middle of the walk. Checks inside it see
 * the lists held still, and checks after Update see the finished tree. Lookups and child lists are
 * compared separately, because they differ during a walk.
 */
#include "tests/base/LogCapture.h"
#include "tests/ui/DuringWalk.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Scene.h"
#include "ui/Tween.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// Canvas/Panel/Row/Label, Canvas/Other/Label (a second "Label", later in depth-first order).
class NodeTest : public ::testing::Test {
protected:
    // Each node is made from the one above it, so the order of these members matters. The log
    // comes last and so holds nothing from the building of the tree.
    Scene scene{"Test"};
    Node* canvas = scene.Root().CreateChild("Canvas");
    Node* panel = canvas->CreateChild("Panel");
    Node* row = panel->CreateChild("Row");
    Node* label = row->CreateChild("Label");
    Node* other = canvas->CreateChild("Other");
    Node* otherLabel = other->CreateChild("Label");
    LogCapture log;
};

TEST_F(NodeTest, PathLookups) {
    struct Case {
        std::string path;
        Node* expected;
    };
    // Paths start at the node asked, with or without a leading slash, and each step is a direct
    // child: "Panel/Label" fails because Row is left out. An empty path gives the node itself.
    const std::vector<Case> cases{
        {"Panel/Row/Label", label},     {"/Panel/Row", row},
        {"Other/Label", otherLabel},    {"Panel/Label", nullptr},
        {"Panel/Row/Label/X", nullptr}, {"", canvas},
    };
    for (auto& c : cases) EXPECT_EQ(canvas->find_or_null(c.path), c.expected) << c.path;
    EXPECT_TRUE(log.lines.empty()) << "the quiet lookup logs nothing";
    EXPECT_EQ(label->GetObjectPath(), "/Canvas/Panel/Row/Label");
}

TEST_F(NodeTest, LoggingLookupsNameWhatWasSearched) {
    EXPECT_EQ(canvas->FindObjectInChildren("Panel/Row"), row);
    EXPECT_EQ(canvas->FindObjectInChildren("Panel/Rows/Label"), nullptr);
    // The message joins the searching node's own path to the one asked for, so the line shows
    // where the search began.
    EXPECT_TRUE(log.Contains("/Canvas/Panel/Rows/Label"));
    EXPECT_EQ(canvas->FindObjectRecursively("Label"), label) << "depth first: the Panel branch comes first";
    EXPECT_EQ(other->FindObjectRecursively("Label"), otherLabel);
    EXPECT_EQ(canvas->FindObjectRecursively("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("FindObject not found: Missing"));
    EXPECT_EQ(canvas->FindRecursiveOrNull("Canvas"), canvas) << "the parent itself is searched";
}

TEST_F(NodeTest, InactiveElementsAreStillFoundButNotActiveInTree) {
    panel->active = false;
    EXPECT_EQ(canvas->find_or_null("Panel/Row/Label"), label);
    // Label's own flag is still set; it is the inactive Panel above it that counts.
    EXPECT_FALSE(label->IsActiveInTree());
    EXPECT_TRUE(otherLabel->IsActiveInTree());
}

TEST_F(NodeTest, CloneIsADeepIndependentCopy) {
    panel->image = std::make_unique<Image>();
    panel->image->sprite = "ui/panel";
    row->button = std::make_unique<Button>();
    int clicks = 0;
    row->button->onClick = [&] { ++clicks; };
    panel->opacity = 0.5f;
    auto copy = panel->Clone();
    // The copy belongs to the caller and hangs nowhere until it is added to a parent.
    EXPECT_EQ(copy->Parent(), nullptr);
    Node* copyLabel = copy->find_or_null("Row/Label");
    ASSERT_NE(copyLabel, nullptr);
    EXPECT_NE(copyLabel, label);
    copy->image->sprite = "changed";
    copy->find_or_null("Row")->name = "Renamed";
    EXPECT_EQ(panel->image->sprite, "ui/panel");
    EXPECT_EQ(panel->find_or_null("Row"), row);
    EXPECT_FLOAT_EQ(copy->opacity, 0.5f);
    // The copied handler still refers to the same clicks variable, so calling it through the copy
    // counts there.
    copy->find_or_null("Renamed")->button->onClick();
    EXPECT_EQ(clicks, 1) << "handlers are copied";
}

// Its copy gets the same pointer, so the original and the copy add to one counter. The int must
// outlive the updates of both.
struct Counter : Behaviour {
    int* updates;
    explicit Counter(int* u) : updates(u) {}
    void Update(double) override { ++*updates; }
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<Counter>(updates); }
};
// Leaves Clone as Behaviour has it, so it is left out when its node is copied.
struct Local : Behaviour {};

TEST_F(NodeTest, CloneCopiesOnlyBehavioursThatCanCopyThemselves) {
    int updates = 0;
    panel->Add<Counter>(&updates);
    panel->Add<Local>();
    Node* copy = canvas->AddChild(panel->Clone());
    EXPECT_EQ(copy->behaviours.size(), 1u);
    // The copied behaviour has to point at its new node, not at the one it was copied from.
    EXPECT_EQ(copy->Get<Counter>()->node, copy);
    scene.Update(0.1);
    // One update, counted once by Panel's counter and once by the copy's.
    EXPECT_EQ(updates, 2);
}

// Adds a child to and destroys a sibling of its node on its first update.
struct Rebuilder : Behaviour {
    Node* victim;
    explicit Rebuilder(Node* v) : victim(v) {}
    void Update(double) override {
        // Acts once only. The victim is gone after the walk, so the pointer is cleared and not
        // used again.
        if (!victim) return;
        node->CreateChild("Added");
        victim->Destroy();
        victim = nullptr;
        // The lists change only when the walk is over; lookups already see the change.
        EXPECT_NE(node->Child("Added"), nullptr);
        // Children() gives the list being walked, which must not change under the walk, while
        // Child() and the other lookups already answer as if the changes were made.
        EXPECT_EQ(node->Children().size(), 1u); // Row only
        EXPECT_EQ(node->Parent()->Child("Other"), nullptr);
        EXPECT_EQ(node->Parent()->FindRecursiveOrNull("Deep"), nullptr) << "nor what is below it";
        EXPECT_EQ(node->Parent()->Children().size(), 2u);
    }
};

TEST_F(NodeTest, TreeChangesDuringAWalkWaitForItsEnd) {
    panel->Add<Rebuilder>(other);
    // A name of its own, as Row's child is called Label too and would be found instead.
    otherLabel->name = "Deep";
    int otherUpdates = 0;
    otherLabel->Add<Counter>(&otherUpdates);
    scene.Update(0.1);
    EXPECT_NE(panel->Child("Added"), nullptr);
    EXPECT_EQ(canvas->Child("Other"), nullptr);
    // Panel comes before Other in the walk, so Other was destroyed before its branch had its turn.
    EXPECT_EQ(otherUpdates, 0) << "a node destroyed in this walk is skipped for the rest of it";
}

TEST_F(NodeTest, TreesOutsideTheWalkedOneChangeAtOnceDuringAWalk) {
    using Names = std::vector<std::string>;
    // Never updated, so its tree is not being walked.
    Scene idle("Idle");
    panel->Add<DuringWalk>([&](Node& n) {
        // A fresh copy has no parent and is not part of the walked tree, so the changes below show
        // in its lists at once.
        auto copy = n.Clone(); // Row/Label
        copy->name = "Copy";
        Node* extra = copy->CreateChild("Extra");
        EXPECT_EQ(ChildNames(*copy), (Names{"Row", "Extra"}));
        extra->SetSiblingIndex(0);
        EXPECT_EQ(ChildNames(*copy), (Names{"Extra", "Row"}));
        Node* copyRow = copy->Child("Row");
        // Moved out of Row before Row is destroyed, so Label survives under Extra.
        copyRow->Child("Label")->SetParent(extra);
        EXPECT_EQ(ChildNames(*extra), Names{"Label"});
        EXPECT_TRUE(copyRow->Children().empty());
        copyRow->Destroy();
        EXPECT_EQ(ChildNames(*copy), Names{"Extra"});
        idle.Root().CreateChild("Screen");
        EXPECT_EQ(ChildNames(idle.Root()), Names{"Screen"}) << "another scene is not being walked";
        // The walked lists hold still; a copy made meanwhile has the order they will have.
        n.AddChild(std::move(copy), 0);
        // The copy now belongs to the walked tree, so from here on its arrival has to wait like
        // any other change.
        EXPECT_EQ(ChildNames(n), Names{"Row"});
        EXPECT_EQ(ChildNames(*n.Clone()), (Names{"Copy", "Row"}));
    });
    scene.Update(0);
    EXPECT_EQ(ChildNames(*panel), (Names{"Copy", "Row"}));
    EXPECT_EQ(ChildNames(*panel->find_or_null("Copy/Extra")), Names{"Label"});
}

TEST_F(NodeTest, AWalkInsideAnotherTreesUpdateDefersOnlyTheWalkedTrees) {
    using Names = std::vector<std::string>;
    Scene inner("Inner");
    Scene idle("Idle");
    Node* innerTop = inner.Root().CreateChild("Top");
    // Runs two walks deep: the scene's update reaches Panel, whose behaviour updates the inner
    // scene, which reaches Top. Whether a change waits depends on the tree it touches and not on
    // whether some walk is running.
    innerTop->Add<DuringWalk>([&](Node& n) {
        n.CreateChild("InnerAdded");
        panel->CreateChild("OuterAdded");
        idle.Root().CreateChild("IdleAdded");
        EXPECT_TRUE(n.Children().empty()) << "the inner tree is being walked";
        EXPECT_EQ(ChildNames(*panel), Names{"Row"}) << "the outer tree is still being walked";
        EXPECT_EQ(ChildNames(idle.Root()), Names{"IdleAdded"}) << "a tree nobody walks changes at once";
    });
    panel->Add<DuringWalk>([&](Node&) { inner.Update(0); });
    scene.Update(0);
    EXPECT_EQ(ChildNames(*innerTop), Names{"InnerAdded"});
    EXPECT_EQ(ChildNames(*panel), (Names{"Row", "OuterAdded"}));
}

TEST_F(NodeTest, ANodeMovedOutOfTheWalkedTreeKeepsItsListsUntilTheWalkEnds) {
    auto holder = std::make_unique<Node>("Holder"); // outside any scene
    label->Add<DuringWalk>([&](Node& n) {
        // The walk is going through Row's children now.
        row->SetParent(holder.get());
        // Row now hangs under a holder that is not being walked, but the walk is still inside its
        // list of children. If that list grew now, its elements could move in memory under the
        // walk, so the eight new nodes have to wait: 1 now, 1 + 8 = 9 afterwards.
        for (int i = 0; i < 8; ++i) row->CreateChild("Added");
        EXPECT_EQ(n.Parent()->Children().size(), 1u);
    });
    scene.Update(0);
    EXPECT_EQ(holder->Child("Row"), row);
    EXPECT_EQ(row->Children().size(), 9u);
    EXPECT_EQ(panel->Child("Row"), nullptr);
}

TEST_F(NodeTest, ReparentKeepingTheWorldPlace) {
    panel->position = {100, 50, 0};
    panel->rotation = 90;
    other->position = {-300, 0, 0};
    label->position = {10, 0, 0};
    // Panel's turn of 90 points Label's 10 upwards, so it stands at (100, 60). Under Other, at
    // (-300, 0) and not turned, that place is (400, 60), and Label has to take over the 90 itself.
    Vec3 before = label->WorldPosition();
    label->SetParent(other, true);
    EXPECT_EQ(label->Parent(), other);
    Vec3 after = label->WorldPosition();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_FLOAT_EQ(label->rotation, 90);
    EXPECT_EQ(other->Children().back().get(), label);
    // A moved node goes to the end of its new parent's children; this brings it in front of the
    // Label already there.
    label->SetSiblingIndex(0);
    EXPECT_EQ(label->SiblingIndex(), 0);
}

// Moves its node under another parent, keeping its place, and slides it to the new parent's origin.
struct Mover : Behaviour {
    // Set to null after the move, so later updates leave the node alone while it slides.
    Node* to;
    explicit Mover(Node* t) : to(t) {}
    void Update(double) override {
        if (!to) return;
        node->SetParent(to, true);
        // The slide starts from the node's position, which must already be in the new parent's
        // frame. In the old frame Label stood at 0, and a slide from there to 0 would not move at
        // all.
        Tween::Move(node, {0, 0, 0}, 1);
        to = nullptr;
    }
};

TEST_F(NodeTest, AMoveToANewParentDuringAWalkTakesTheNewFrameAtOnce) {
    panel->position = {100, 0, 0};
    other->position = {-200, 0, 0};
    other->rotation = 180;
    label->Add<Mover>(other);
    scene.Update(0); // the move is made inside the update's walk
    EXPECT_EQ(label->Parent(), other);
    EXPECT_EQ(other->Children().back().get(), label);
    EXPECT_NEAR(label->WorldPosition().x, 100, 1e-3) << "it has not jumped";
    scene.Update(0.5);
    // In Other's frame, turned by 180, Label starts at -300 and is at -150 after half the second;
    // turned back that is -200 + 150 = -50.
    EXPECT_NEAR(label->WorldPosition().x, -50, 1e-3) << "half way from where it was to the new origin";
    scene.Update(0.5);
    EXPECT_NEAR(label->WorldPosition().x, -200, 1e-3);
}

TEST_F(NodeTest, StretchedNodesFollowTheViewsShape) {
    canvas->stretch = true;
    panel->stretch = true;
    scene.SetViewSize({2340, 1080});
    EXPECT_EQ(canvas->size, (Vec2{2340, 1080}));
    EXPECT_EQ(panel->size, (Vec2{2340, 1080}));
    // Not stretched, so Row keeps its size although its parent grew.
    EXPECT_EQ(row->size, (Vec2{100, 100}));
}

TEST_F(NodeTest, AnchorAndPivotPlaceAChildInItsParent) {
    canvas->size = {1920, 1080};
    panel->size = {200, 100};
    panel->anchor = {0, 1}; // top left of the canvas
    panel->pivot = {0, 1};
    panel->position = {20, -10, 0};
    Vec3 p = panel->WorldPosition();
    // The canvas is centred on the world origin, so its top left is (-960, 540), and the position
    // counts from there to the panel's own top left.
    EXPECT_FLOAT_EQ(p.x, -960 + 20);
    EXPECT_FLOAT_EQ(p.y, 540 - 10);
    // The rectangle is measured from the pivot; with that at the top left, the panel reaches from
    // y -100 up to 0.
    EXPECT_EQ(panel->LocalRect(), (Rect{0, -100, 200, 100}));
}

} // namespace
} // namespace kerno
