/*
 * Runs the three sliding bars of the table (stock texts, emojis, chat) and the messages they send
 * and show. Bind finds the nodes and wires the buttons, and has to run before a bar can appear.
 * Outgoing, a Send method hides the bars and SendToTargets posts one message for each selected
 * seat. Incoming, the Play methods turn the sender and target user ids into avatar positions and
 * let the host fly a text or an emoji between them. The seat selection in PlayerDirection is
 * shared by all three bars.
 */
#include "table/MenuBar.h"

#include "base/I18n.h"
#include "base/Log.h"
#include "net/Network.h"
#include "protocol/MessageStruct.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <cstdio>

namespace kerno {

namespace {

constexpr Color kSelected{0, 1, 0, 1};
constexpr Color kUnselected{1, 1, 1, 1};
constexpr int kStockMessages = 12;

void Colour(Node* button, bool selected) {
    if (button) button->color = selected ? kSelected : kUnselected;
}

// The seat name shown on a target button ("Text", or "Label" in older scenes).
Node* TargetLabel(Node* button) {
    if (!button) return nullptr;
    Node* label = button->Child("Text");
    return label ? label : button->Child("Label");
}

// An empty seat gives user id 0.
int SeatUserId(int seat) {
    PlayerHand* hand = PlayerHand::Seat(seat);
    return hand ? hand->userId : 0;
}

} // namespace

MenuBar::MenuBar(TableHost& host) : host(host) {
    Instance = this;
}

MenuBar::~MenuBar() {
    // Cleared only while it still points here, so a bar created before this one is destroyed stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

// The number is padded to two digits: 3 gives "Msg03", 12 gives "Msg12". The button nodes searched
// in Bind are not padded ("Msg3").
std::string MenuBar::MessageKey(int n) {
    char key[24];
    std::snprintf(key, sizeof key, "Msg%02d", n);
    return key;
}

void MenuBar::Bind(Node* root, Node* bar) {
    // The avatar tags hang under the root, not the bar, and are looked up first so that incoming
    // messages have their start and end points even without a bar.
    if (root)
        for (int i = 0; i < 4; ++i)
            GO_PlayersTag[i] = root->FindRecursiveOrNull("AvatarCircle" + std::to_string(i + 1));
    if (!bar) {
        Log::w("MenuBar: no bar element", 5);
        return;
    }
    GO_TextMessagesBar = bar->FindObjectRecursively("TextMessagesBar");
    GO_EmojMessagesBar = bar->FindObjectRecursively("EmojMessagesBar");
    GO_ChatBar = bar->FindObjectRecursively("ChatPanel");
    // Seats 1 to 3 are stored at index 0 to 2. The same seat button exists on each bar and all of
    // them call one handler, which keeps the bars in step.
    auto targets = [this](Node* b, std::array<Node*, 3>& out) {
        for (int s = 1; s <= 3 && b; ++s) {
            out[s - 1] = b->FindRecursiveOrNull("Direction" + std::to_string(s));
            TableHost::OnClick(out[s - 1], [this, s] { onDirectionButtonClicked(s); });
        }
    };
    targets(GO_TextMessagesBar, GO_PlayersDirectionButton);
    targets(GO_EmojMessagesBar, GO_PlayersDirectionEmoj);
    targets(GO_ChatBar, GO_PlayersDirectionChat);
    if (GO_TextMessagesBar) {
        // The resting x is read here, before any slide has moved the bar; ShowBar uses it as the
        // end point each time.
        TextMessagesBarV3x = GO_TextMessagesBar->position.x;
        for (int n = 1; n <= kStockMessages; ++n) {
            Node* button = GO_TextMessagesBar->FindRecursiveOrNull("Msg" + std::to_string(n));
            if (Node* label = button ? button->Child("Text") : nullptr; label && label->text)
                label->text->text = I18n::Translate(MessageKey(n));
            TableHost::OnClick(button, [this, n] { SendTextMessage(n); });
        }
        TableHost::OnClick(GO_TextMessagesBar->FindRecursiveOrNull("Back"),
                           [this] { onTextMessagesBarBackClicked(); });
    }
    if (GO_EmojMessagesBar) {
        EmojMessagesBarV3x = GO_EmojMessagesBar->position.x;
        for (int n = 1; n <= 9; ++n) {
            EmojTemplates[n - 1] = bar->FindRecursiveOrNull("Emoj" + std::to_string(n));
            ParticleTemplates[n - 1] = bar->FindRecursiveOrNull("EmojParticles" + std::to_string(n));
            TableHost::OnClick(GO_EmojMessagesBar->FindRecursiveOrNull("EmojButton" + std::to_string(n)),
                               [this, n] { SendEmojMessage(n); });
        }
        TableHost::OnClick(GO_EmojMessagesBar->FindRecursiveOrNull("Back"),
                           [this] { onEmojMessagesBarBackClicked(); });
    }
    if (GO_ChatBar) {
        ChatBarV3x = GO_ChatBar->position.x;
        GO_InputChat = GO_ChatBar->FindRecursiveOrNull("InputChat");
        if (GO_InputChat && GO_InputChat->inputField)
            GO_InputChat->inputField->onEndEdit = [this](const std::string&) { ChatInputEnd(); };
        TableHost::OnClick(GO_ChatBar->FindRecursiveOrNull("Send"), [this] { ChatInputEnd(); });
        TableHost::OnClick(GO_ChatBar->FindRecursiveOrNull("Back"), [this] { onChatBarBackClicked(); });
    }
    TableHost::OnClick(bar->FindRecursiveOrNull("ButtonMsg"), [this] { onMenuBarButtonMsgClicked(); });
    TableHost::OnClick(bar->FindRecursiveOrNull("ButtonEmoj"), [this] { onMenuBarButtonEmojClicked(); });
    TableHost::OnClick(bar->FindRecursiveOrNull("ButtonChat"), [this] { onChatBarkClicked(); });
    if (GO_ChatBar) GO_ChatBar->SetActive(isChatBarVisible);
    if (GO_TextMessagesBar) GO_TextMessagesBar->SetActive(isTextMessagesBarVisible);
    if (GO_EmojMessagesBar) GO_EmojMessagesBar->SetActive(isEmojMessagesBarVisible);
    // With seats 1 and 3 off this ends with seat 2 selected whichever way the toggle goes, because
    // an empty selection falls back to seat 2. It also gives that seat's buttons their colour.
    onDirectionButtonClicked(2);
}

// Opening refreshes the seat names, slides the bar in from the left, then grows it slowly; closing
// just deactivates it. The flag is passed by reference because the tween reads it again when the
// growth ends, so the bar and this object must live as long as the tween.
void MenuBar::ShowBar(Node* bar, bool& flag, bool show, float homeX, double growSeconds, bool closesItself,
                      const std::array<Node*, 3>& targets) {
    flag = show;
    TableHost::Sound(22);
    if (!bar) return;
    bar->SetActive(show);
    if (!show) return;
    for (int s = 1; s <= 3; ++s) {
        Node* label = TargetLabel(targets[s - 1]);
        if (label && label->text && PlayerHand::Seat(s)) label->text->text = PlayerHand::Seat(s)->playerName;
    }
    // Reopening drops the previous run, whose end would otherwise close the bar early, and undoes
    // the growth it left.
    Tween::Cancel(bar);
    bar->scale = {1, 1};
    Scene* scene = bar->GetScene();
    const float screenWidth = scene ? scene->ViewSize().x : 1920;
    // Starts one view width left of home: with home at 300 and a width of 1920 it slides from
    // -1620 to 300.
    bar->position.x = homeX - screenWidth;
    bool* open = &flag;
    Tween::MoveX(bar, homeX, 0.8).SetEase(Ease::InBack).SetOnComplete([bar, open, growSeconds, closesItself] {
        // The growth doubles as the time the bar stays open: 15 seconds for texts, 30 for emojis.
        // Chat grows too but passes closesItself as false and waits for the player.
        Tween::Scale(bar, {1.1f, 1.1f}, growSeconds)
            .SetEase(Ease::OutQuad)
            .SetOnComplete([bar, open, closesItself] {
                // Nothing is left to do if the bar was closed by hand in the meantime.
                if (closesItself && *open) {
                    *open = false;
                    bar->SetActive(false);
                }
            });
    });
}

void MenuBar::ShowBarButtonMsg(bool show) {
    ShowBar(GO_TextMessagesBar, isTextMessagesBarVisible, show, TextMessagesBarV3x, 15, true,
            GO_PlayersDirectionButton);
}

void MenuBar::ShowBarButtonEmoj(bool show) {
    ShowBar(GO_EmojMessagesBar, isEmojMessagesBarVisible, show, EmojMessagesBarV3x, 30, true,
            GO_PlayersDirectionEmoj);
}

void MenuBar::ShowBarButtonChat(bool show) {
    Log::w(std::string("ShowBarButtonChat ") + (show ? "true" : "false"), 4);
    ShowBar(GO_ChatBar, isChatBarVisible, show, ChatBarV3x, 15, false, GO_PlayersDirectionChat);
}

void MenuBar::HideBarButtons() {
    ShowBarButtonMsg(false);
    ShowBarButtonEmoj(false);
    ShowBarButtonChat(false);
}

// Toggles one seat but never leaves the selection empty. If only seat 1 is on and gets clicked,
// seat 2 comes on in its place; if only seat 2 is on, clicking it turns it straight back on.
void MenuBar::onDirectionButtonClicked(int seat) {
    if (seat < 1 || seat > 3) return;
    auto colour = [this](int s) {
        bool on = PlayerDirection[s - 1];
        Colour(GO_PlayersDirectionButton[s - 1], on);
        Colour(GO_PlayersDirectionEmoj[s - 1], on);
        Colour(GO_PlayersDirectionChat[s - 1], on);
    };
    PlayerDirection[seat - 1] = !PlayerDirection[seat - 1];
    colour(seat);
    if (!PlayerDirection[0] && !PlayerDirection[1] && !PlayerDirection[2]) {
        PlayerDirection[1] = true;
        colour(2);
    }
}

// Each selected seat gets its own message, so seats 1 and 3 selected means two sends that differ
// only in PlayerTarget. The sender is the user at seat 4.
void MenuBar::SendToTargets(const std::string& code, int i1, const std::string& s1,
                            const std::string& logHead) {
    const int sender = SeatUserId(4);
    for (int s = 1; s <= 3; ++s) {
        if (!PlayerDirection[s - 1]) continue;
        MessageStruct m;
        m.Dest = "R";
        m.CodeMsg = code;
        m.RoomId = host.RoomId();
        m.PlayerSender = sender;
        m.PlayerTarget = SeatUserId(s);
        m.i1 = i1;
        m.s1 = s1;
        Log::w(logHead + " From " + std::to_string(sender) + " To " + std::to_string(m.PlayerTarget), 4);
        Network::SendMsg(m);
    }
}

// Only the number travels, in i1; PlayTextMessage turns such a number into words through the
// translations of the device showing it.
void MenuBar::SendTextMessage(int n) {
    TableHost::Sound(22);
    HideBarButtons();
    SendToTargets("RMT", n, "", "TextMessage " + std::to_string(n));
}

void MenuBar::SendEmojMessage(int n) {
    TableHost::Sound(22);
    HideBarButtons();
    SendToTargets("RME", n, "", "EmojMessage No " + std::to_string(n));
}

// Sent when editing ends (Enter, the send button, leaving the field); an empty text sends nothing.
void MenuBar::ChatInputEnd() {
    // Both the end of editing and the send button arrive here. SendChatMessage empties the field,
    // so a second call for the same text stops at this check.
    if (!GO_InputChat || !GO_InputChat->inputField || GO_InputChat->inputField->text.empty()) return;
    std::string& text = GO_InputChat->inputField->text;
    Log::w("ChatInputEnd " + text, 4);
    // The shaped text is written back into the field, because SendChatMessage reads it from there.
    text = I18n::ShapeArabic(text, true, false);
    Log::w("ChatInputEnd shaped " + text, 4);
    SendChatMessage();
}

void MenuBar::SendChatMessage() {
    TableHost::Sound(22);
    HideBarButtons();
    // Copied before the field is cleared below.
    const std::string text = GO_InputChat && GO_InputChat->inputField ? GO_InputChat->inputField->text : "";
    SendToTargets("RMC", 0, text, "Chat: " + text + " -");
    if (GO_InputChat && GO_InputChat->inputField)
        GO_InputChat->inputField->text.clear(); // ready for the next
}

// A user id that SeatOf puts at seat 0 is shown at seat 4's tag; a tag missing from the scene
// gives the default point.
Vec3 MenuBar::TagPoint(int userId) const {
    int seat = PlayerHand::SeatOf(userId);
    if (seat == 0) seat = 4;
    Node* tag = GO_PlayersTag[seat - 1];
    return tag ? tag->WorldPosition() : Vec3{};
}

// The host takes whole numbers for the delay, so a fraction is cut off.
void MenuBar::Fly(int sender, int target, const std::string& text, double delay) {
    host.FlottingText(text, TableHost::Random(3, 8), TagPoint(sender), TagPoint(target), 40,
                      static_cast<int>(delay));
}

void MenuBar::PlayTextMessage(int n, int sender, int target) {
    Log::w("***** TxtMessage " + std::to_string(n) + " From " + std::to_string(sender) + " To " +
               std::to_string(target),
           4);
    TableHost::Sound(22);
    Fly(sender, target, I18n::Translate(MessageKey(n)), 3);
}

void MenuBar::PlayChatMessage(const std::string& text, int sender, int target) {
    TableHost::Sound(22);
    Log::w("***** ChatMessage " + text + " From " + std::to_string(sender) + " To " + std::to_string(target),
           4);
    Fly(sender, target, text, 5);
}

void MenuBar::PlayEmojMessage(int n, int sender, int target) {
    // Checked before n - 1 is used as an index into the nine-entry emoji arrays.
    if (n < 1 || n > 9) return;
    const float L = TableHost::Sound(EmojSound[n - 1]);
    Log::w("***** EmojMessage " + std::to_string(n) + " SenderId=" + std::to_string(sender) +
               " TargetId=" + std::to_string(target),
           4);
    // The delay follows the value Sound returned, plus one and cut to a whole number: 2.4 gives 3.
    // Emojis 1 to 5 pass 22 as their particle sound, 6 to 9 pass 16.
    host.FlottingGO(EmojTemplates[n - 1], ParticleTemplates[n - 1], n <= 5 ? 22 : 16, TagPoint(sender),
                    TagPoint(target), static_cast<int>(L + 1));
}

} // namespace kerno
