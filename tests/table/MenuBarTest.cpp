/*
 * Drives the quick-message and chat bars on a small hand-built tree, and at the end on the shipped
 * prefab. The tests call the bar's handlers and read the outcome from its public fields, from
 * Network's queue of received messages or from the texts the host recorded. That queue is reached
 * through static calls and is not owned by the bar, so a test that sends also clears it.
 */
#include "table/MenuBar.h"

#include "TableFixture.h"
#include "base/I18n.h"
#include "tests/base/LogCapture.h"
#include "ui/InputField.h"
#include "ui/SceneLoader.h"

namespace kerno {

namespace {

class MenuBarTest : public TableFixture {
protected:
    std::unique_ptr<MenuBar> bar;

    // Bind is handed the finished tree, so the nodes come first: three bars with three direction
    // labels each, and an input field under the chat panel.
    void SetUp() override {
        Build(1);
        Node* root = canvas->CreateChild("MenuBar");
        for (const char* name : {"TextMessagesBar", "EmojMessagesBar", "ChatPanel"}) {
            Node* b = root->CreateChild(name);
            for (int s = 1; s <= 3; ++s)
                b->CreateChild("Direction" + std::to_string(s))->CreateChild("Text")->text =
                    std::make_unique<Text>();
        }
        Node* input = root->find_or_null("ChatPanel")->CreateChild("InputChat");
        input->inputField = std::make_unique<InputField>();
        bar = std::make_unique<MenuBar>(host);
        bar->Bind(canvas, root);
    }
    std::vector<bool> Targets() const {
        return std::vector<bool>(bar->PlayerDirection.begin(), bar->PlayerDirection.end());
    }
};

// Directions count from 1 and flags from 0, so button 2 is index 1. Pressing a selected target
// clears it unless it is the last: 1 then 2 leaves {true, false, false}, and clearing 1 as well
// brings back direction 2.
TEST_F(MenuBarTest, PartnerIsTheDefaultAndSomeTargetIsAlwaysSelected) {
    EXPECT_EQ(Targets(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(bar->GO_PlayersDirectionEmoj[1]->color, (Color{0, 1, 0, 1}));
    bar->onDirectionButtonClicked(2); // the only one: it stays
    EXPECT_EQ(Targets(), (std::vector<bool>{false, true, false}));
    bar->onDirectionButtonClicked(1);
    bar->onDirectionButtonClicked(2);
    EXPECT_EQ(Targets(), (std::vector<bool>{true, false, false}));
    bar->onDirectionButtonClicked(1);
    EXPECT_EQ(Targets(), (std::vector<bool>{false, true, false}));
}

TEST_F(MenuBarTest, OneMessagePerTargetInSeatOrder) {
    bar->onDirectionButtonClicked(3);
    bar->onDirectionButtonClicked(1);
    // Direction 2 was selected from the start, so this press clears it and leaves 3 and 1, pressed
    // in that order but sent as 1, 3.
    bar->onDirectionButtonClicked(2);
    bar->SendTextMessage(7);
    ASSERT_EQ(sent.size(), 0u) << "room events go through the queue, not to the room's entrance";
    // The auto variable holds its own copy, which keeps the messages readable after the queue is
    // cleared.
    auto queued = Network::ReceivedMessages();
    Network::ClearReceivedMessages();
    ASSERT_EQ(queued.size(), 2u);
    MessageStruct first, second;
    first.DeSerialize(queued[0]);
    second.DeSerialize(queued[1]);
    EXPECT_EQ(first.CodeMsg, "RMT");
    EXPECT_EQ(first.i1, 7);
    EXPECT_EQ(first.PlayerSender, kLocalId);
    EXPECT_EQ(first.PlayerTarget, -1);
    EXPECT_EQ(second.PlayerTarget, -3);
}

TEST_F(MenuBarTest, OpeningABarNamesTheSeatsAndItClosesItself) {
    bar->ShowBarButtonMsg(true);
    EXPECT_EQ(bar->GO_PlayersDirectionButton[0]->Child("Text")->text->text, "P1");
    // By 15.9 s the bar must have closed by itself, in its flag and in its node alike.
    Run(0.8 + 15 + 0.1, 0.1);
    EXPECT_FALSE(bar->isTextMessagesBarVisible);
    EXPECT_FALSE(bar->GO_TextMessagesBar->active);
    bar->ShowBarButtonChat(true);
    Run(16, 0.1);
    EXPECT_TRUE(bar->isChatBarVisible) << "the chat bar stays open";
}

TEST_F(MenuBarTest, ChatIsSentOnceAndTheFieldEmptied) {
    bar->GO_InputChat->inputField->text = "Bravo";
    bar->ChatInputEnd();
    bar->ChatInputEnd(); // the send button after the end of editing
    auto queued = Network::ReceivedMessages();
    Network::ClearReceivedMessages();
    ASSERT_EQ(queued.size(), 1u);
    MessageStruct m;
    m.DeSerialize(queued[0]);
    EXPECT_EQ(m.CodeMsg, "RMC");
    EXPECT_EQ(m.s1, "Bravo");
    // Chat follows the selected direction too: untouched, it is the partner, user -2.
    EXPECT_EQ(m.PlayerTarget, -2);
    EXPECT_TRUE(bar->GO_InputChat->inputField->text.empty());
}

TEST_F(MenuBarTest, StockMessageKeysHaveTwoDigits) {
    EXPECT_EQ(MenuBar::MessageKey(7), "Msg07");
    EXPECT_EQ(MenuBar::MessageKey(12), "Msg12");
    bar->PlayTextMessage(3, -1, kLocalId);
    ASSERT_EQ(host.floating.size(), 1u);
    // The host records text, then "@" and a number; rfind from position 0 tests only the
    // beginning.
    EXPECT_EQ(host.floating[0].rfind(I18n::Translate("Msg03") + "@", 0), 0u);
}

// The shipped template: every button is bound and opening a bar works through its button.
TEST_F(TableFixture, ShippedMessageBarIsComplete) {
    Build(1);
    // Capturing starts before the prefab is loaded, so a line logged by loading or by binding
    // fails the test.
    LogCapture log;
    Node* root = canvas->AddChild(SceneLoader::Instantiate("Prefabs/MenuBar"));
    ASSERT_NE(root, nullptr);
    MenuBar bar(host);
    bar.Bind(canvas, root);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    for (int n = 1; n <= 12; ++n) {
        Node* msg = root->FindRecursiveOrNull("Msg" + std::to_string(n));
        ASSERT_TRUE(msg && msg->button && msg->button->onClick) << n;
    }
    for (int n = 1; n <= 9; ++n) {
        EXPECT_NE(bar.EmojTemplates[n - 1], nullptr) << n;
        Node* button = root->FindRecursiveOrNull("EmojButton" + std::to_string(n));
        ASSERT_TRUE(button && button->button && button->button->onClick) << n;
    }
    root->FindRecursiveOrNull("ButtonEmoj")->button->onClick();
    EXPECT_TRUE(bar.isEmojMessagesBarVisible);
    EXPECT_EQ(bar.GO_PlayersDirectionEmoj[0]->Child("Text")->text->text, "P1");
    // One target is selected by default, so one emoji press queues one message, and it closes the
    // bar as well.
    root->FindRecursiveOrNull("EmojButton4")->button->onClick();
    EXPECT_FALSE(bar.isEmojMessagesBarVisible);
    EXPECT_EQ(Network::ReceivedMessages().size(), 1u);
    Network::ClearReceivedMessages();
}

} // namespace

} // namespace kerno
