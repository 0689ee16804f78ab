/*
 * Shows either the list of conversations or one conversation, with server replies driving the
 * display. QueryChatMessages empties the screen and sends a request; Update polls
 * DoReceivedMessage, which hands the reply's text to ChatMessagesShowList or
 * ChatMessagesShowPlayer according to its code. Those two rebuild the lines and, through
 * ShowMenuButtons, set ActivePanel, which the back and refresh buttons go by. GoToPlayerMessages
 * sets IdPlayerChat, the other person, and SendToOther addresses sending, marking, deleting and
 * blocking to that id, so a conversation must have been opened before these are used.
 */
#include "menus/ChatManager.h"

#include "base/I18n.h"
#include "base/Log.h"
#include "menus/ListScreen.h"
#include "menus/MenuScene.h"
#include "net/Network.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/TextFields.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Node.h"
#include "ui/Scene.h"

#include <algorithm>

namespace kerno {

namespace {

// The first code point of the UTF-8 sequence at text[at], and its length.
char32_t CodePoint(std::string_view text, std::size_t at, std::size_t& length) {
    // The cast to unsigned matters: with a signed char, bytes from 0x80 up would be negative and
    // pass the first test below as plain ASCII.
    const auto c = static_cast<unsigned char>(text[at]);
    length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut off at the end of the text counts as one byte, so nothing is read past the
    // end and the caller still moves forward. The byte returned is below 0x100 and so never passes
    // for Arabic.
    if (at + length > text.size()) return length = 1, c;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For the bytes D8 A7, 0xD8 & 0x1F is 0x18; shifted by 6 and joined with 0x27 it
    // gives 0x0627, the letter alef.
    char32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return cp;
}

// The ranges are the Unicode blocks Arabic, Arabic Supplement, Arabic Extended-A and the two
// blocks of presentation forms, so text that is already shaped counts as Arabic too.
bool IsArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// What the label shows of a message: Arabic shaped (vowel marks kept, Western digits).
std::string Shown(const std::string& text) {
    return ChatManager::ContainsArabicWords(text) ? I18n::ShapeArabic(text, true, false) : text;
}

// Serves conversation lines and single messages alike, so each of the three templates needs a
// MsgPanel holding Nickname, Text and Time.
void FillMessage(Node* line, const ChatMessage& m) {
    Node* panel = line->find_or_null("MsgPanel");
    MenuText::Set(panel, "Nickname", m.NickName);
    MenuText::Set(panel, "Text", Shown(m.Msg));
    MenuText::Set(panel, "Time", m.Timestamp);
}

} // namespace

std::unique_ptr<Scene> ChatManager::Make() {
    return MenuScene<ChatManager>("Chat");
}

ChatManager::ChatManager() {
    Instance = this; // the newest screen is the one shown
}

ChatManager::~ChatManager() {
    // A newer screen may already have taken Instance before this one is destroyed; its pointer
    // must then stay.
    if (Instance == this) Instance = nullptr;
}

void ChatManager::Start() {
    Node& root = *node;
    ProfileManager::ForgetAccountPanels();
    MenuText::TranslateTree(root);
    if (Node* canvas = root.FindObjectRecursively("Canvas")) {
        GO_Wait = canvas->FindRecursiveOrNull("Wait");
        ChatList = canvas->FindRecursiveOrNull("ChatList");
        ChatPlayerPanel = canvas->FindRecursiveOrNull("ChatPlayerPanel");
        listTemplate = canvas->FindRecursiveOrNull("ChatLineTemplate");
        sentTemplate = canvas->FindRecursiveOrNull("SentTemplate");
        receivedTemplate = canvas->FindRecursiveOrNull("ReceivedTemplate");
        SendInputText = canvas->FindRecursiveOrNull("SendInputText");
        // The templates are models for ListScreen::AddLine and must not appear as lines
        // themselves.
        for (Node* t : {listTemplate, sentTemplate, receivedTemplate})
            if (t) t->active = false;
        ListScreen::OnClick(canvas, "ButtonSend", [this] { SendMessage(); });
        ListScreen::OnClick(canvas, "ButtonDelete", [this] { ButtonDelClicked(); });
        ListScreen::OnClick(canvas, "ButtonBlock", [this] { ButtonBlockClicked(); });
        ListScreen::OnClick(canvas, "ButtonFreinds", [this] { GoToFreinds(); });
        ListScreen::OnClick(canvas, "ButtonBack", [this] { HandleBackButtonPress(); });
        ListScreen::OnClick(canvas, "HomeButton", [this] { GoToPreviousScreen(); });
        ListScreen::OnClick(canvas, "ButtonRefresh", [this] { RefreshMessages(); });
    }
    // Both panels stay hidden until a reply, or GoToPlayerMessages below, decides which one is
    // shown.
    if (ChatList) ChatList->active = false;
    if (ChatPlayerPanel) ChatPlayerPanel->active = false;
    ProfileManager::init(*root.GetScene());
    Network::ConnectServer();
    // Freinds::FreindChat leaves the chosen person in FreindMessage before changing scene, so that
    // conversation opens directly. From elsewhere the list of conversations comes first.
    if (ProfileManager::PreviousScreen == "Freinds")
        GoToPlayerMessages(ProfileManager::FreindMessage);
    else
        QueryChatMessages("L", 0);
}

void ChatManager::Update(double dt) {
    DoReceivedMessage();
    ProfileManager::Update(dt);
    if (Scene* s = node->GetScene(); s && s->BackPressed()) HandleBackButtonPress();
    RefreshDelay += dt;
    if (RefreshDelay > IdleReset &&
        Network::ConnectionStatus.load() == Network::NetworkStatus::ConnectedAuthentificated)
        RefreshDelay = 0;
}

// With typ "L" asks for the list of conversations and ignores IdPlayer; with another value asks
// for the messages exchanged with IdPlayer. The answer arrives later through DoReceivedMessage.
void ChatManager::QueryChatMessages(const std::string& typ, int IdPlayer) {
    Log::w("QueryChatMessages type=" + typ + "   Id=" + std::to_string(IdPlayer), 1);
    ListScreen::ClearLines(shown);
    // Emptied together with the lines, so that a click arriving before the reply finds no entry
    // and OnChatItemClicked drops it.
    ListMessages.clear();
    const int id = ProfileManager::player.profile.Id;
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = typ == "L" ? Consts::EV_CHAT_GET_LIST : Consts::EV_CHAT_GET_PLYER;
    m.RoomId = ProfileManager::room_id;
    m.PlayerSender = id;
    m.PlayerTarget = -99;
    m.i1 = id;
    m.i2 = typ == "L" ? 0 : IdPlayer;
    Network::SendMsg(m);
}

// The code of the reply, not the last request, chooses the panel. Without a waiting reply of these
// two kinds it returns at once, which makes it cheap to call each frame.
void ChatManager::DoReceivedMessage() {
    MessageStruct m;
    if (!ListScreen::TakeReply("CHAT", {Consts::EV_CHAT_GET_LIST, Consts::EV_CHAT_GET_PLYER}, m)) return;
    Log::w("CHAT - " + Consts::GetName(m.CodeMsg) + "   " + m.s1, 1);
    if (m.CodeMsg == Consts::EV_CHAT_GET_LIST)
        ChatMessagesShowList(m.s1);
    else
        ChatMessagesShowPlayer(m.s1);
}

void ChatManager::ChatMessagesShowList(const std::string& text) {
    if (ChatList) ChatList->active = true;
    if (ChatPlayerPanel) ChatPlayerPanel->active = false;
    ShowMenuButtons("L");
    Log::w("ChatMessagesShow NbLignes=" + std::to_string(TextFields::Split(text, '/').size()), 1);
    ListScreen::ClearLines(shown);
    ListMessages.clear();
    for (const ChatMessage& m : ChatMessage::ListFromText(text)) {
        Node* line = ListScreen::AddLine(
            listTemplate, ChatList ? ChatList->FindRecursiveOrNull("ChatListContainer") : nullptr, shown);
        // Without a line there is nothing to click, so the message is not recorded either;
        // ListMessages holds just the conversations that are drawn.
        if (!line) break;
        ListMessages.push_back(m);
        // The number is taken after the push and so counts from 1: the first line passes 1 and
        // OnChatItemClicked reads ListMessages[0]. Capturing a number rather than an address keeps
        // the click valid when the vector grows.
        const int n = int(ListMessages.size());
        ListScreen::OnClick(line, "Button", [this, n] { OnChatItemClicked(n); });
        // The line may itself be a button besides having a child called Button; both open the
        // conversation.
        if (line->button) line->button->onClick = [this, n] { OnChatItemClicked(n); };
        ListScreen::ShowPicture(line->find_or_null("PlayerTag/Image"), m.PlayerAvatarType,
                                m.PlayerAvatarFileName);
        FillMessage(line, m);
        MenuText::Set(line, "NB/TXT", std::to_string(m.NB));
        // The badge is switched both ways, and its number is written just when there is something
        // to count.
        ListScreen::SetActive(line, "NB_NEW", m.NB_NEW != 0);
        if (m.NB_NEW != 0) MenuText::Set(line, "NB_NEW/TXT", std::to_string(m.NB_NEW));
    }
    if (GO_Wait) GO_Wait->active = false;
}

void ChatManager::ChatMessagesShowPlayer(const std::string& text) {
    if (ChatList) ChatList->active = false;
    if (ChatPlayerPanel) ChatPlayerPanel->active = true;
    ShowMenuButtons("P");
    // Rebuilt from this reply alone, since marking and deleting send exactly this list; ids left
    // from another conversation would go out under the wrong person.
    PlayerMessageIds.clear();
    Log::w("ChatMessagesShow NbLignes=" + std::to_string(TextFields::Split(text, '/').size()), 1);
    ListScreen::ClearLines(shown);
    ListMessages.clear();
    Node* container = ChatPlayerPanel ? ChatPlayerPanel->FindRecursiveOrNull("ChatPlayerContainer") : nullptr;
    for (const ChatMessage& m : ChatMessage::ListFromText(text)) {
        ListMessages.push_back(m);
        if (!PlayerMessageIds.empty()) PlayerMessageIds += '*';
        // Messages 12, 15 and 20 give "12*15*20". An id is added before its line is created, so it
        // is kept even when no line can be drawn.
        PlayerMessageIds += std::to_string(m.NoMsg);
        // The player's own messages use the sent template, the other person's the received one.
        const bool mine = m.IdSender == ProfileManager::player.profile.Id;
        if (Node* line = ListScreen::AddLine(mine ? sentTemplate : receivedTemplate, container, shown))
            FillMessage(line, m);
    }
    // Drawing a conversation counts as reading it. An empty one has no ids, so no request is sent.
    if (!PlayerMessageIds.empty()) ChatMarkReaded();
    if (GO_Wait) GO_Wait->active = false;
}

void ChatManager::GoToPlayerMessages(const ChatMessage& message) {
    // The other person is whichever end of the message is not the player. For player 7, a message
    // from 12 to 7 gives 12, and one from 7 to 12 also gives 12.
    IdPlayerChat =
        message.IdTarget == ProfileManager::player.profile.Id ? message.IdSender : message.IdTarget;
    // The conversation is being fetched now, so the refresh button has to wait for RefreshAfter
    // again.
    RefreshDelay = 0;
    if (ChatList) ChatList->active = false;
    if (ChatPlayerPanel) {
        ChatPlayerPanel->active = true;
        // Picture and name come from the message at hand, so the header is filled before the reply
        // arrives.
        ListScreen::ShowPicture(ChatPlayerPanel->find_or_null("SenderPlayer/PlayerImage/Image"),
                                message.PlayerAvatarType, message.PlayerAvatarFileName);
        MenuText::Set(ChatPlayerPanel, "SenderPlayer/Nickname", message.NickName);
    }
    // Must stay last: message can be an element of ListMessages, which the query clears, and the
    // reference is dead afterwards.
    QueryChatMessages("P", IdPlayerChat);
}

void ChatManager::OnChatItemClicked(int n) {
    Log::w("OnChatItemClicked n=" + std::to_string(n), 1);
    // n counts from 1. A number outside the present list, for example from a line whose list has
    // just been emptied, is ignored.
    if (n >= 1 && n <= int(ListMessages.size())) GoToPlayerMessages(ListMessages[n - 1]);
}

void ChatManager::SendMessage() {
    if (!SendInputText || !SendInputText->inputField) return;
    std::string text(TextFields::Trim(SendInputText->inputField->text));
    // '/' and '*' separate entries and fields in the server's texts, so a typed one would break
    // the message apart; "a/b*c" goes out as "abc". The removed characters are ASCII and never
    // occur inside a multi-byte UTF-8 character, so Arabic text stays whole.
    std::erase_if(text, [](char c) { return c == ';' || c == '*' || c == '/' || c == '\\' || c == '&'; });
    // Text made up of blanks or removed characters sends nothing, and the input keeps what was
    // typed.
    if (text.empty()) return;
    Log::w(text, 1);
    SendInputText->inputField->text.clear();
    // No line is added here; messages are drawn from server replies.
    SendToOther(Consts::EV_CHAT_SEND_TXT, text);
}

void ChatManager::ChatMarkReaded() {
    SendToOther(Consts::EV_CHAT_MARK_READED, PlayerMessageIds);
}

// Sends the ids gathered when the conversation was last drawn, so a message that came in since
// then is not among them.
void ChatManager::ButtonDelClicked() {
    if (ChatList) ChatList->active = true;
    if (ChatPlayerPanel) ChatPlayerPanel->active = false;
    ShowMenuButtons("L");
    SendToOther(Consts::EV_CHAT_DEL, PlayerMessageIds);
    Log::w("ButtonDelClicked Sender=" + std::to_string(ProfileManager::player.profile.Id) +
               "   Target=" + std::to_string(IdPlayerChat),
           1);
}

void ChatManager::ButtonBlockClicked() {
    Log::w("ButtonBlockClicked Target=" + std::to_string(IdPlayerChat), 1);
    SendToOther(Consts::EV_CHAT_BLOCK, "", 1);
    // The block button is shown with a conversation open, where going back means returning to the
    // list rather than leaving the scene.
    HandleBackButtonPress();
}

void ChatManager::RefreshMessages() {
    // Keeps repeated clicks from flooding the server: a click does nothing until RefreshDelay has
    // reached RefreshAfter.
    if (RefreshDelay < RefreshAfter) return;
    RefreshDelay = 0;
    QueryChatMessages(ActivePanel, IdPlayerChat);
}

// Records the panel as well as switching the buttons, so it has to run whenever another panel is
// drawn; otherwise back and refresh would act on the former one.
void ChatManager::ShowMenuButtons(const std::string& panel) {
    ActivePanel = panel;
    Node* canvas = node->FindObjectRecursively("Canvas");
    ListScreen::SetActive(canvas, "ButtonFreinds", panel == "L");
    ListScreen::SetActive(canvas, "ButtonDelete", panel == "P");
    ListScreen::SetActive(canvas, "ButtonBlock", panel == "P");
    ListScreen::SetActive(canvas, "ButtonSmiley", false);
    ListScreen::SetActive(canvas, "ButtonAttachment", false);
}

// Goes back one step at a time: a conversation returns to the list, the list leaves the scene.
// Both panels are hidden until the new list arrives.
void ChatManager::HandleBackButtonPress() {
    if (ActivePanel == "L") {
        GoToPreviousScreen();
        return;
    }
    if (ChatList) ChatList->active = false;
    if (ChatPlayerPanel) ChatPlayerPanel->active = false;
    QueryChatMessages("L", 0);
}

// The target is fixed as the menu; PreviousScreen is just logged.
void ChatManager::GoToPreviousScreen() {
    Log::w("GoToPreviousScreen " + ProfileManager::PreviousScreen, 1);
    ProfileManager::GoToScene("Menu");
}

void ChatManager::GoToFreinds() {
    if (Network::isConnected()) ProfileManager::GoToScene("Freinds");
}

bool ChatManager::ContainsArabicWords(std::string_view text) {
    // CodePoint sets length before the step uses it, so the scan moves by whole characters. One
    // Arabic character is enough for true; empty text gives false.
    for (std::size_t at = 0, length = 1; at < text.size(); at += length)
        if (IsArabicScript(CodePoint(text, at, length))) return true;
    return false;
}

// Builds the message shared by the actions on the open conversation. IdPlayerChat is read at the
// moment of the call; i2 stays 0 except for blocking, which passes 1.
void ChatManager::SendToOther(const std::string& code, const std::string& s1, int i2) {
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = code;
    m.RoomId = ProfileManager::room_id;
    m.PlayerSender = ProfileManager::player.profile.Id;
    m.PlayerTarget = IdPlayerChat;
    m.i2 = i2;
    m.s1 = s1;
    Network::SendMsg(m);
}

} // namespace kerno
