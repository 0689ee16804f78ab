/*
 * Runs the table scene: it wires the scene's nodes, seats the players and turns incoming messages
 * into calls on the table's parts. Start builds the deck, bidding, play and menu objects, then
 * InitPlayers either creates a local room or reads the seats of a networked one. From then on
 * Update drives everything: it empties the message queue through DoReceivedMessage, which hands
 * room and player messages to ev_room_event and ev_player_event, and then lets the local room act.
 * The local player is always shown at index 3, whatever his place in the room. The static flag
 * isDoingEvent keeps a networked table from handling messages before its seats are ready.
 */
#include "table/GameManager.h"

#include "base/Config.h"
#include "base/I18n.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "net/Network.h"
#include "platform/sdl/Desktop.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"
#include "rules/CardGameRules52.h"
#include "server/SrvRoom.h"
#include "table/Bid.h"
#include "table/DataManager2.h"
#include "table/Deck.h"
#include "table/MenuBar.h"
#include "table/Overlay.h"
#include "table/PanelAnimator.h"
#include "table/ParticleEmitter.h"
#include "table/Particles.h"
#include "table/PlayerHand.h"
#include "table/SingleLineUp.h"
#include "table/TablePlay.h"
#include "table/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kerno {

namespace {

// The nickname of the build that always gets the playing hints.
const std::string HintsNickname = "KernoCoach";

// Seconds the local room waits before it plays for a person who has "Auto" on.
constexpr float RobotPace = 1;

void SetText(Node* n, const std::string& s) {
    if (n && n->text) n->text->text = s;
}

} // namespace

// Setting isDoingEvent here holds back the messages of a networked table until InitPlayers clears
// it. A language already loaded by an earlier scene is kept, because the fields are then not
// empty.
GameManager::GameManager(Scene& s) : scene(s) {
    Instance = this;
    DataManager::isDoingEvent = true;
    Canvas = scene.Root().FindObjectRecursively("Canvas");
    Config::init();
    if (I18n::Fields.empty()) {
        // The chosen language, else the device's.
        std::string lang = Config::GetString("Lang");
        I18n::LoadLanguage(lang.empty() ? I18n::Get2LetterISOCodeFromSystemLanguage() : lang);
    }
    Log::Init("Game", DataManager::isDebugLog);
}

GameManager::~GameManager() {
    End();
    if (Instance == this) Instance = nullptr;
}

// The network's callback holds a bare pointer to the room, so it is unhooked before the room is
// destroyed. The destructor calls this as well; after an earlier call srvRoom is null and the room
// part is skipped.
void GameManager::End() {
    Desktop::SetKeepAwake(false);
    if (srvRoom) {
        Network::SetLocalRoom(nullptr);
        srvRoom.reset();
    }
    ProfileManager::SceneEnded();
}

void GameManager::FindSceneElements() {
    Node& root = scene.Root();
    auto find = [&](const std::string& name) { return root.FindObjectRecursively(name); };
    GO_StartGamePanel = find("StartGamePanel");
    GO_NetworkStatus = find("NetworkStatus");
    CashMonyText = find("CashMonyText");
    GO_LeaveDialog = find("LeaveDialog");
    GO_LogPanel = find("LogPanel");
    GO_LogText = GO_LogPanel ? GO_LogPanel->FindObjectRecursively("LogText") : nullptr;
    GO_GameName = find("GameName");
    GO_ScoreEnd = find("ScoreEnd");
    GO_HandNo = find("HandNo");
    GO_ScoresPanel = find("ScoresPanel");
    GO_WinEffect = find("WinEffect");
    GO_LoseEffect = find("LoseEffect");
    GO_AutoButton = find("AutoButton");
    GO_AutoButton_off = GO_AutoButton ? GO_AutoButton->FindObjectRecursively("AutoButton_off") : nullptr;
    // Scene names count from 1 and the arrays from 0: Score1, MSG1 and Arrow1 go to index 0, and
    // those of the local player, numbered 4, to index 3.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        GO_Scores[i] = find("Score" + n);
        GO_MSG[i] = find("MSG" + n);
        GO_Arrows[i] = find("Arrow" + n);
    }
    GO_CardHint = find("CardHint");
    MakeEffect(GO_WinEffect, true);
    MakeEffect(GO_LoseEffect, false);
    // This has to come before the warning sound is hooked up below, because that code looks for
    // the Timer behaviour which AddTimers puts on the bars.
    AddTimers(root);
    // The local player hears his last seconds coming.
    if (Node* own = root.FindRecursiveOrNull("AvatarCircle4"))
        if (Node* bar = own->find_or_null("Timer"))
            if (Timer* t = bar->Get<Timer>()) t->onWarning = [] { TableHost::Sound(21); };
    TranslateLabels(root);
    // In UNO the box holds each seat's last card, not a trick.
    if (DataManager::CurrentGame().isUno())
        if (Node* title = root.FindRecursiveOrNull("LastTrick");
            title && (title = title->find_or_null("Title")))
            SetText(title, I18n::Translate("LastCards"));
    Node* overlay = root.FindRecursiveOrNull("Overlay");
    if (!overlay) overlay = (Canvas ? Canvas : &root)->CreateChild("Overlay");
    if (!overlay->Get<Overlay>()) overlay->Add<Overlay>();
    BindButtons();
}

void GameManager::TranslateLabels(Node& n) {
    // Scene labels hold translation keys; texts that are no key stay as they are.
    if (n.text && I18n::Fields.contains(n.text->text)) n.text->text = I18n::Translate(n.text->text);
    for (const auto& c : n.Children()) TranslateLabels(*c);
}

void GameManager::AddTimers(Node& n) {
    // A node counts as a timer bar only when it also has a TimerLevel child. The last test keeps a
    // bar from getting a second Timer if the tree is walked again.
    if (n.name == "Timer" && n.find_or_null("TimerLevel") && !n.Get<Timer>()) n.Add<Timer>();
    for (const auto& c : n.Children()) AddTimers(*c);
}

// Hides the effect and, on the first call, gives it three emitters that differ only in colour. An
// effect that already has Particles keeps its emitters, so a repeated call does not double them.
// The win and lose variants share this code, and win picks one of two values for nearly every
// setting.
void GameManager::MakeEffect(Node* effect, bool win) {
    if (!effect) return;
    effect->active = false;
    if (effect->Get<Particles>()) return;
    effect->Add<Particles>();
    const Color colours[2][3] = {{{1, 0.82f, 0.2f, 1}, {0.3f, 0.9f, 1, 1}, {1, 0.4f, 0.7f, 1}},
                                 {{0.55f, 0.55f, 0.6f, 1}, {0.35f, 0.35f, 0.45f, 1}, {0.6f, 0.3f, 0.3f, 1}}};
    for (int k = 0; k < 3; ++k) {
        Node* n = effect->CreateChild("Emitter" + std::to_string(k + 1));
        ParticleEmitter* e = n->Add<ParticleEmitter>();
        e->sprite = win ? "particles/Win" : "particles/Lose";
        e->startColor = colours[win ? 0 : 1][k];
        e->burst = win ? 40 : 20;
        e->rate = win ? 30 : 8;
        e->speedMin = win ? 250 : 80;
        e->speedMax = win ? 520 : 200;
        e->spread = win ? 120 : 70;
        e->gravity = win ? -420 : -120;
        e->startSize = win ? 26 : 34;
        e->endSize = 6;
        e->lifetime = win ? 2.2 : 2.8;
        e->direction = win ? 90 : 270;
    }
}

void GameManager::BindButtons() {
    Node& root = scene.Root();
    // Buttons are found by name, and one that the scene lacks is skipped. The lambda takes its own
    // copy of the method pointer because it runs long after the loop has ended.
    const std::pair<const char*, void (GameManager::*)()> actions[] = {
        {"StartGameButton", &GameManager::new_game},
        {"LeaveButton", &GameManager::ShowLeaveDialog},
        {"LeaveYes", &GameManager::GoToMenu},
        {"LeaveNo", &GameManager::HideLeaveDialog},
        {"PauseButton", &GameManager::onPauseButtonClicked},
        {"AutoButton", &GameManager::AskToChangePlayerActive},
        {"PlayButton", &GameManager::PlayButton},
        {"NextRound", &GameManager::NextRound},
        {"ButtonQuitter", &GameManager::GoToMenu}};
    for (auto [name, action] : actions)
        if (Node* b = root.FindRecursiveOrNull(name); b && b->button)
            b->button->onClick = [this, action = action] { (this->*action)(); };
}

void GameManager::Start() {
    // The toolkit's view already has its origin at the centre, one unit a pixel, over black.
    Desktop::SetKeepAwake(true);
    // The steps from here depend on their order. The nodes found first are used by the label and
    // panel calls below, and the deck must be bound before CreateDeck can fill it.
    FindSceneElements();
    LogInit();
    SetText(GO_GameName, I18n::Translate(DataManager::gameNames[DataManager::typeGame]));
    SetText(GO_ScoreEnd, I18n::Translate("GameTo") + ": " +
                             std::to_string(CardGameRules52::gameScoresEnd[DataManager::typeGame]));

    deck = std::make_unique<Deck>();
    deck->Bind(scene.Root().FindObjectRecursively("Deck"));
    bid = std::make_unique<Bid>();
    bid->Bind(&scene.Root());
    play = std::make_unique<TablePlay>(*this);
    play->Bind(scene);
    menuBar = std::make_unique<MenuBar>(*this);
    menuBar->Bind(&scene.Root(), scene.Root().FindObjectRecursively("MenuBar"));

    PanelAnimator::ShowPanel(play->GO_LeekhaPanel, false);
    HideScoresPanel();
    deck->CreateDeck();
    Log::w("Deck is ok 2 ...", 1);

    ProfileManager::init(scene);
    Network::ConnectServer();
    // The play object must exist by now: in single mode InitPlayers goes straight into new_game,
    // whose event handler calls play at once.
    InitPlayers();
    ShowArrow(-1);
    const GameType game = DataManager::CurrentGame();
    if (!game.isPartnership())
        if (Node* t = Canvas ? Canvas->FindObjectRecursively("Tarneeb") : nullptr) t->active = false;
    if (play->GO_TarneebG) play->GO_TarneebG->active = game.is400();
    if (play->GO_ROTATION_SENS) play->GO_ROTATION_SENS->active = game.isUno();
}

// Fills the seats in one of two ways. In single mode a local room is created with the person in
// seat 4 and robots in seats 1 to 3, and the game starts at once. Otherwise the seats come from
// GameParam, and if the game is already running the room is asked for its messages from number 0,
// so that the table can be rebuilt from them.
void GameManager::InitPlayers() {
    if (DataManager::isSingleMode) {
        const PlayerData me = SingleLineUp::Local();
        Log::w("InitPlayers Single Player", 1);
        srvRoom = std::make_unique<SrvRoom>(RoomSettings::Single(DataManager::CurrentGame()));
        // The local seat's view, as a server would send it: the robots' cards are backs.
        srvRoom->SetSeatDelivery([](int, int, const std::string& text, const std::string& dest) {
            // One delivery can hold several messages joined by the line separator. They are sent
            // on one by one, since DoReceivedMessage parses each text it takes as a single
            // message.
            for (const std::string& one : TextFields::Split(text, DataManager::MSG_SEP_LINE[0]))
                Network::SendStrMsg(one, dest);
        });
        // Whatever the table sends to the local room counts as coming from seat 4. The captured
        // pointer does not own the room; End removes this callback before it frees the room.
        Network::SetLocalRoom([room = srvRoom.get()](const MessageStruct& m) { room->ReceiveFrom(4, m); });
        PlayerData local;
        local.Id = me.Id;
        local.NickName = me.NickName;
        local.PlayerAvatarFileName = me.PlayerAvatarFileName;
        local.PlayerAvatarType = me.PlayerAvatarType;
        srvRoom->Join(4, local);
        srvRoom->init();
        // Nobody presses a person at his own table: his time is his setting, and with "Auto" on the
        // room plays for him at a robot's pace.
        srvRoom->PersonPlayDelay = srvRoom->PersonBidDelay = float(DataManager2::GetTurnTimer());
        srvRoom->DelayNotActive = RobotPace;
        srvRoom->BidExtraNotActive = 0;
        // The robots the lobby showed, or a fresh draw when the table opens without it.
        const auto shown = SingleLineUp::FromParam(DataManager::GameParam, me.NickName);
        const SingleLineUp::Robots robots = shown ? *shown : SingleLineUp::Draw(me);
        for (int i = 0; i < 3; ++i) {
            PlayerData& robot = srvRoom->Players[i];
            robot.Id = robots[i].Id;
            robot.NickName = robots[i].NickName;
            robot.PlayerAvatarType = robots[i].PlayerAvatarType;
            robot.PlayerAvatarFileName = robots[i].PlayerAvatarFileName;
        }
        // The line-up goes back into GameParam so that SetPlayersFromParam can seat a local table
        // by the same path as a networked one, and both ids must be set as well before the game
        // starts.
        DataManager::GameParam = SingleLineUp::ToParam(robots, me, DataManager::typeGame);
        DataManager::Localplayer_id = DataManager::Masterplayer_id = me.Id;
        SetPlayersFromParam();
        new_game();
    } else {
        Log::w("InitPlayers Multi Player", 1);
        SetPlayersFromParam();
        if (DataManager::isGameStarted) NetworkAskResendMessage(0);
    }
    // The seats are in place, so a networked table may handle messages from the next Update on.
    DataManager::isDoingEvent = false;
}

// Reads the room from GameParam and turns it so that the local player sits at index 3, with the
// others following in room order. It runs at the start and again on EV_LOBY_ROOM_JOINED, and
// refreshes ids, names, seat tags, avatars and the start panel.
void GameManager::SetPlayersFromParam() {
    Log::w("Param=" + DataManager::GameParam, 1);
    RoomPlayers.DeSerialize(DataManager::GameParam);
    const int myId = ProfileManager::player.profile.Id;
    // This value stands when the id matches none of the first three places, so it covers both the
    // last place and an id that is not in the list.
    LocalPlayerIndex = 3;
    for (int r = 0; r < 3; ++r)
        if (RoomPlayers.PlayerIds[r] == myId) {
            LocalPlayerIndex = r;
            break;
        }
    for (int i = 0; i < 4; ++i) {
        // With the local player at room place 1, indexes 0, 1 and 2 get places 2, 3 and (1 + 2 +
        // 1) % 4 = 0, and index 3 gets place 1.
        const int r = i == 3 ? LocalPlayerIndex : (LocalPlayerIndex + i + 1) % 4;
        RoomPlayerIndex[i] = r;
        UserId[i] = RoomPlayers.PlayerIds[r];
        IpPorts[i] = RoomPlayers.IP_port[r];
        NickNames[i] = RoomPlayers.Nicknames[r];
        if (PlayerHand* seat = PlayerHand::Instance[i])
            seat->SetPlayerTag(i + 1, NickNames[i], UserId[i], "");
    }
    for (int i = 0; i < 4; ++i) {
        // Two numberings meet here: UserId and NickNames are already in table order and use i,
        // while the arrays of RoomPlayers are in room order and need r.
        const int n = i + 1, r = RoomPlayerIndex[i];
        Node* seat = Canvas ? Canvas->FindObjectRecursively("PlayerHand" + std::to_string(n)) : nullptr;
        if (seat)
            scene.sequences.Start(
                ProfileManager::RoomSetAvatar(seat, RoomPlayers.room_id, n, UserId[i], NickNames[i],
                                              RoomPlayers.typeGame, RoomPlayers.scores[r],
                                              RoomPlayers.TypeAvatars[r], float(RoomPlayers.GradeLevels[r]),
                                              RoomPlayers.AvatarNames[r], RoomPlayers.CountryCodes[r], "T"),
                seat);
        ProfileManager::AddToListPlayedWith(UserId[i]);
    }
    // This must be settled before ShowStartGamePanel, which chooses between the start button and
    // the waiting text by it.
    isAmMaster = DataManager::isSingleMode || myId == DataManager::Masterplayer_id;
    ShowStartGamePanel();
    if (ProfileManager::GetGameStats().PlayerLevel <= 2 ||
        ProfileManager::player.profile.NickName == HintsNickname)
        DataManager::markBestCard = true;
}

// One frame of the table. Waiting messages are handled before the local room gets its time step. A
// networked table that has gone offline does neither and leaves for the lobby, while a single-mode
// table carries on without a connection.
void GameManager::Update(double dt) {
    if (GO_NetworkStatus)
        GO_NetworkStatus->color = Network::isConnected() ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
    SetText(CashMonyText, std::to_string(DataManager2::GetCashMoney()));
    // The chosen card is tried at intervals and not in each frame. The counter starts again from 0
    // after a try, and the frame that makes the try does not add its own dt.
    if (play->playCardInterval >= DataManager::SendPlayedCardDelay) {
        play->playCardInterval = 0;
        play->playSelectedCardWHenPossible();
    } else {
        play->playCardInterval += dt;
    }
    if (Network::ConnectionStatus.load() != Network::NetworkStatus::Offline || DataManager::isSingleMode) {
        DoReceivedMessage();
        if (DataManager::isSingleMode && srvRoom) srvRoom->DoEvents(float(dt));
        ProfileManager::Update(dt);
    } else {
        Log::w("Retour vers le Lobby", 3);
        PlaySound(8);
        GoToLobby();
    }
}

// Takes messages from the queue in order and applies them until it is empty or one of them ends
// the run. In a networked game isDoingEvent blocks a nested or early call; single mode ignores
// that flag. The early returns below need not clear it, because NetworkAskResendMessage does so.
void GameManager::DoReceivedMessage() {
    if (DataManager::isDoingEvent && !DataManager::isSingleMode) return;
    MessageStruct m;
    DataManager::isDoingEvent = true;
    const std::size_t S = Network::ReceivedMessageCount();
    std::size_t n = S;
    while (n > 0) {
        std::optional<std::string> text = Network::TakeReceivedMessage();
        if (!text) break;
        if (!m.DeSerialize(*text)) {
            Log::w("Received Msg ignored" + *text, 5);
            NetworkAskResendMessage(lastReceivedMsg + 1);
            return;
        }
        // The count still includes the message just taken, so 1 means that nothing waits behind
        // it. With three waiting, the flag is false, false, true. Handlers use it to animate only
        // the newest state and to jump through a backlog. The count is then read again, so
        // messages that arrive meanwhile are handled in this run too.
        DataManager::isLastEvent = n == 1;
        n = Network::ReceivedMessageCount();
        // Only the room's messages are numbered: lobby and profile answers carry no number of it.
        const bool roomMessage = m.Dest == "R" || m.Dest == "P";
        // A jump in the numbers means that a message was missed. After number 7, number 9 is
        // greater than 8, so it is not applied and the room is asked to send again from 8.
        // EV_HAND_END is let through whatever its number.
        if (roomMessage && m.CodeMsg != Consts::EV_HAND_END && !DataManager::isSingleMode &&
            m.MsgNo > lastReceivedMsg + 1) {
            Log::w("Received Msg no " + std::to_string(m.MsgNo) + " Waiting for " +
                       std::to_string(lastReceivedMsg + 1),
                   3);
            Log::w("Msg =" + *text, 3);
            NetworkAskResendMessage(lastReceivedMsg + 1);
            // Moving on by one keeps the table from asking for the same number for ever: in the
            // example the counter becomes 8, so if 9 comes again without 8 it is accepted. The
            // request above must be built first, since it uses the old value.
            lastReceivedMsg = lastReceivedMsg + 1;
            return;
        }
        Log::w("Received Msg no " + std::to_string(m.MsgNo), 1);
        if (m.Dest == "S" && Network::isNetworkHost) {
            if (srvRoom) srvRoom->ReceiveFrom(srvRoom->SeatOf(m.PlayerSender), m);
            break;
        }
        if (Network::isNetworkClient && !Network::isRoomJoined) break;
        // The number is copied even when it is lower than the last one, so a replay from an
        // earlier number takes the counter back and is then followed in order.
        if (roomMessage) lastReceivedMsg = m.MsgNo;
        if (m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED) {
            Log::w("Reçu EV_LOBY_ROOM_JOINED : " + m.x, 2);
            for (int k = 0; k < 4; ++k) PlaySound(19);
            DataManager::GameParam = m.x;
            DataManager::isGameStarted = m.i2 == 1;
            DataManager::isSingleMode = false;
            DataManager::Masterplayer_id = m.i3;
            SetPlayersFromParam();
            DataManager::isDoingEvent = false;
        }
        if (m.Dest == "R")
            ev_room_event(m);
        else if (m.Dest == "P")
            ev_player_event(m);
        // Listeners are called after the handler, so they see the table with the message already
        // applied.
        if (onEvent && (m.Dest == "R" || m.Dest == "P")) onEvent(m);
        // Messages behind a deal stay in the queue for a later Update, so they are not applied in
        // the same run as the deal.
        if (m.CodeMsg == Consts::EV_CARD_DISTRIBUTION) break;
    }
    DataManager::isDoingEvent = false;
    // S is the count at entry: after a run that began with three or more messages, the local hand
    // is arranged once more.
    if (S >= 3) play->ArrangeSeatLater(3, 0.2);
}

// Drops what is still queued, because the room is asked for everything from this number on and the
// same messages would otherwise be applied twice. It also clears isDoingEvent, which lets the next
// Update read the answer.
void GameManager::NetworkAskResendMessage(int from) {
    Log::w("AskResendMessage RoomId=" + std::to_string(RoomId()) + " from " + std::to_string(from), 3);
    Network::ClearReceivedMessages();
    DataManager::isDoingEvent = false;
    MessageStruct m = RoomMessage(Consts::EV_ASK_RESEND_MSG);
    m.PlayerSender = DataManager::Localplayer_id;
    m.PlayerTarget = -99;
    m.i1 = from;
    Network::SendMsg(m);
}

MessageStruct GameManager::RoomMessage(const std::string& code) const {
    MessageStruct m;
    m.Dest = "S";
    m.CodeMsg = code;
    m.RoomId = ProfileManager::room_id;
    return m;
}

int GameManager::RoomId() {
    return ProfileManager::room_id;
}

// Passes a room message on by its code. Those about cards go to play and those about chat to the
// menu bar, while seat and game state changes are handled here. An unknown code is logged and
// otherwise ignored.
void GameManager::ev_room_event(MessageStruct& m) {
    const std::string& c = m.CodeMsg;
    if (c == Consts::EV_NEW_GAME) {
        play->SetActivePlayerHand(nullptr);
        ShowPlayerMsg(3, I18n::Translate("NewGame"), DataManager::CurrentGame().isUno() ? 3 : 5);
        // EV_NEW_GAME can come twice for one game, from new_game and from the room itself. The
        // flag keeps the second one from sending another start request.
        if (!startSent) {
            Log::w("Sending EV_START_GAME ...", 1);
            MessageStruct gs = RoomMessage(Consts::EV_START_GAME);
            gs.PlayerTarget = -99;
            Network::SendMsg(gs);
            startSent = true;
        }
        if (countGameStart) ProfileManager::AddGameStats(true, 0, false);
    } else if (c == Consts::EV_HAND_BEGIN) {
        DataManager::isGameStarted = true;
        play->ev_hand_begin(m);
    } else if (c == Consts::EV_HAND_END) {
        ev_hand_end(m);
    } else if (c == Consts::EV_CARD_DISTRIBUTION) {
        DataManager::isGameStarted = true;
        ShowStartGamePanel();
        play->ev_card_distribution(m);
    } else if (c == Consts::EV_SEND_PICKED_CARD) {
        play->ev_send_picked_card(m);
    } else if (c == Consts::EV_CARD_FROM_TABLE_TO_DECK) {
        play->ev_card_from_table_to_deck(m);
    } else if (c == Consts::EV_UNO_CHANGE_ORIENTATION) {
        play->ev_uno_change_orientation(m);
    } else if (c == Consts::EV_UNO_SKIP_ANIMATION) {
        play->ev_uno_skip_animation(m);
    } else if (c == Consts::EV_UNO_CHANGE_COLOR) {
        play->ev_uno_change_color(m);
    } else if (c == Consts::EV_PLAYER_AUTO) {
        Log::w("Player receive EV_PLAYER_AUTO i1=" + std::to_string(m.i1) + " i2=" + std::to_string(m.i2), 2);
        // Only the local player's own change alters this table's state; for somebody else a sound
        // is enough. The value Y in s1 means that he plays for himself again.
        if (m.i1 == UserId[3])
            SetPlayer4Active(m.s1 == "Y");
        else
            PlaySound(19);
    } else if (c == Consts::EV_PLAYER_DISCONNECT) {
        for (int i = 0; i < 4; ++i) {
            PlaySound(19);
            // The seat stays and its occupant changes: the id in i1 is replaced by the one in i2,
            // with the name from s1. A seat with another id is left as it is.
            if (UserId[i] != m.i1) continue;
            UserId[i] = m.i2;
            if (PlayerHand* seat = PlayerHand::Instance[i]) seat->SetPlayerTag(i + 1, m.s1, m.i2, "");
        }
    } else if (c == Consts::EV_ROOM_MSG_TXT) {
        menuBar->PlayTextMessage(m.i1, m.PlayerSender, m.PlayerTarget);
    } else if (c == Consts::EV_ROOM_MSG_EMOJ) {
        menuBar->PlayEmojMessage(m.i1, m.PlayerSender, m.PlayerTarget);
    } else if (c == Consts::EV_ROOM_MSG_CHAT) {
        menuBar->PlayChatMessage(m.s1, m.PlayerSender, m.PlayerTarget);
    } else if (!c.empty()) {
        Log::w("== Msg Not treated key=" + c + "  " + Consts::GetName(c), 3);
    }
}

void GameManager::ev_player_event(MessageStruct& m) {
    DataManager::isGameStarted = true;
    const std::string& c = m.CodeMsg;
    if (c == Consts::EV_BID_YOUR_TIME_TO) {
        // A prompt with messages behind it is already out of date, as in a replay after joining
        // late, so only the newest one may ask the player to act. The same holds for the prompt to
        // play a card below.
        if (DataManager::isLastEvent) play->ev_bid_your_time_to_bid(m);
    } else if (c == Consts::EV_BID_PLAYER_CHOOSE_BID) {
        play->ev_bid_player_choose_bid(m);
    } else if (c == Consts::EV_BID_PLAYER_BID) {
        play->ev_bid_player(m);
    } else if (c == Consts::EV_BID_END) {
        play->ev_bid_end(m);
    } else if (c == Consts::EV_PLAYER_YOUR_TIME_TO_PLAY) {
        if (DataManager::isLastEvent) play->ev_player_your_time_to_play(m);
    } else if (c == Consts::EV_PLAYER_PLAY_CARD) {
        play->ev_player_play_card(m);
    } else if (c == Consts::EV_TRICK_END) {
        play->ev_trick_end(m);
    }
}

// Applies EV_NEW_GAME directly, without a trip through the network; the handler then sends the
// start request to the room.
void GameManager::new_game() {
    ShowStartGamePanel();
    PlaySound(24);
    ProfileManager::HideModalMessage();
    MessageStruct gn;
    gn.CodeMsg = Consts::EV_NEW_GAME;
    gn.RoomId = RoomId();
    // The local room announces the same game itself a frame later; that one is counted.
    countGameStart = !srvRoom;
    ev_room_event(gn);
    countGameStart = true;
}

// A single-mode table deals at once: its start panel would only flash before the deal.
void GameManager::ShowStartGamePanel() {
    if (!GO_StartGamePanel) return;
    if (DataManager::isGameStarted || DataManager::isSingleMode) {
        GO_StartGamePanel->active = false;
        return;
    }
    GO_StartGamePanel->active = true;
    if (Node* b = GO_StartGamePanel->FindRecursiveOrNull("StartGameButton")) b->active = isAmMaster;
    if (Node* w = GO_StartGamePanel->FindRecursiveOrNull("PleaseWait")) w->active = !isAmMaster;
}

void GameManager::PlayButton() {
    HideScoresPanel();
    if (Node* w = scene.Root().FindRecursiveOrNull("PleaseWait")) w->active = true;
}

void GameManager::NextRound() {
    if (!isGameOver) HideScoresPanel();
}

// The message is chosen from the state before the switch: a running game sends EV_ROOM_PAUSE, a
// paused one EV_ROOM_CONTINUE. The button and banner change at once, without waiting for an
// answer.
void GameManager::onPauseButtonClicked() {
    Network::SendMsg(RoomMessage(isInPauseMode ? Consts::EV_ROOM_CONTINUE : Consts::EV_ROOM_PAUSE));
    isInPauseMode = !isInPauseMode;
    if (Node* on = Canvas ? Canvas->FindObjectRecursively("PauseButtonOn") : nullptr)
        on->active = isInPauseMode;
    if (Node* banner = Canvas ? Canvas->FindObjectRecursively("PausedBanner") : nullptr)
        banner->active = isInPauseMode;
}

// Only sends the request. The state changes when the room answers with EV_PLAYER_AUTO, which leads
// to SetPlayer4Active.
void GameManager::AskToChangePlayerActive() {
    Log::w("AskToChangePlayer4Active... ", 2);
    MessageStruct m = RoomMessage(Consts::EV_PLAYER_AUTO);
    m.PlayerSender = DataManager::Localplayer_id;
    m.PlayerTarget = -99;
    m.i1 = DataManager::Localplayer_id;
    Network::SendMsg(m);
}

void GameManager::SetPlayer4Active(bool v) {
    is_Player4Active = v;
    Overlay::Show(I18n::Translate(v ? "WelcomeBack" : "GoingToSleep"), 4, 1, 2, 50, 2, 600, true, 0, 0);
    if (GO_AutoButton_off) GO_AutoButton_off->active = v;
    if (GO_AutoButton) Tween::RotateBy(GO_AutoButton, 360, 1).SetDelay(0.3);
}

void GameManager::ShowLeaveDialog() {
    if (GO_LeaveDialog) GO_LeaveDialog->active = true;
}

void GameManager::HideLeaveDialog() {
    if (GO_LeaveDialog) GO_LeaveDialog->active = false;
}

void GameManager::GoToLobby() {
    ProfileManager::GoToScene("Lobby");
}

void GameManager::GoToMenu() {
    ProfileManager::GoToScene("Menu");
}

void GameManager::ToMainMenu() {
    ProfileManager::GoToScene("Menu");
}

void GameManager::GoToHelp() {
    ProfileManager::GoToScene("Help");
}

// The seat is an index from 0 to 3 here, not a player number from 1 to 4; other values are
// ignored.
void GameManager::ShowPlayerMsg(int seat, const std::string& text, double seconds) {
    if (seat >= 0 && seat <= 3) ShowForAWhile(GO_MSG[seat], text, seconds);
}

void GameManager::ShowHint(const std::string& text) {
    if (text.empty()) {
        if (GO_CardHint) GO_CardHint->active = false;
        return;
    }
    ShowForAWhile(GO_CardHint, text, 2.5);
}

// The text must be set before HideLater starts, because that sequence remembers it to recognise
// its own message.
void GameManager::ShowForAWhile(Node* panel, const std::string& text, double seconds) {
    if (!panel) return;
    SetText(panel->find_or_null("Text"), text);
    panel->active = true;
    panel->SetAsLastSibling();
    scene.sequences.Start(HideLater(panel, seconds), panel);
}

// Hides the panel only if it still shows the text it had at the start, so an old timer cannot cut
// off a newer message. If A is shown at 0 s and B at 3 s, both for 5 s, the timer of A finds B at
// 5 s and does nothing, and the panel closes at 8 s.
Sequence GameManager::HideLater(Node* panel, double seconds) {
    const std::string shown = panel->find_or_null("Text") ? panel->find_or_null("Text")->text->text : "";
    co_await wait(seconds);
    Node* t = panel->find_or_null("Text");
    if (!t || !t->text || t->text->text == shown) panel->active = false;
}

// Takes an index from 0 to 3. Any other value, such as the -1 that Start passes, leaves all arrows
// hidden.
void GameManager::ShowArrow(int n) {
    for (Node* a : GO_Arrows)
        if (a) a->active = false;
    if (n >= 0 && n <= 3 && GO_Arrows[n]) GO_Arrows[n]->active = true;
}

void GameManager::setHandTrickNo(int hand, int trick) {
    handNo = hand;
    trickNo = trick;
    SetText(GO_HandNo, I18n::Translate("Hand") + " " + std::to_string(hand) + "   " +
                           I18n::Translate("Trick") + " " + std::to_string(trick));
}

// Turns a user id into a player number from 1 to 4. An unknown id is logged and gives 4, the local
// player, so the result can be used as a seat without a range test.
int GameManager::getPlayerNumber(int userId) const {
    for (int i = 0; i < 4; ++i)
        if (UserId[i] == userId) return i + 1;
    Log::w("getPlayerNumber userId:" + std::to_string(userId) + "  no 0", 3);
    for (int i = 0; i < 4; ++i)
        Log::w("getPlayerNumber userId[" + std::to_string(i) + "]:" + std::to_string(UserId[i]), 3);
    return 4;
}

int GameManager::getUserIdFromPlayerNumber(int seat) const {
    if (seat >= 1 && seat <= 4) return UserId[seat - 1];
    Log::w("getUserIdFromPlayerNumber userId:" + std::to_string(seat) + "  no 0", 3);
    return 0;
}

// An unknown id falls back to the local player's hand, which can itself be null if that seat was
// not created. GetPlayerHandForPlayerNo has no such fallback and returns null.
PlayerHand* GameManager::GetPlayerHandFromUserId(int userId) const {
    for (PlayerHand* seat : PlayerHand::Instance)
        if (seat && seat->userId == userId) return seat;
    return PlayerHand::Instance[3];
}

PlayerHand* GameManager::GetPlayerHandForPlayerNo(int seat) const {
    for (PlayerHand* p : PlayerHand::Instance)
        if (p && p->player_no == seat) return p;
    return nullptr;
}

// The partner sits opposite: 1 gives 3, 2 gives 4, 3 gives (3 + 1) % 4 + 1 = 1 and 4 gives 2. The
// result is 0 for a game type above 1 or a seat out of range.
int GameManager::getPartner(int seat) const {
    if (DataManager::typeGame > 1 || seat < 1 || seat > 4) return 0;
    return (seat + 1) % 4 + 1;
}

// Goes round from 4 to 1. Seat 0 gives 2, as if it were seat 1, and a value out of range gives 1.
int GameManager::getNextPlayer(int seat) {
    if (seat == 0) return 2;
    if (seat < 0 || seat >= 4) return 1;
    return seat + 1;
}

int GameManager::getPreviousPlayer(int seat) {
    if (seat < 1 || seat > 4) return 1;
    return seat == 1 ? 4 : seat - 1;
}

// Repeats the single step, so the way round the table is kept: seat 3 with n = 2 goes to 4 and
// then to 1. With n at 0 or below the seat comes back unchanged.
int GameManager::getNextNbPlayer(int seat, int n) {
    for (int k = 0; k < n; ++k) seat = getNextPlayer(seat);
    return seat;
}

int GameManager::getPreviousNbPlayer(int seat, int n) {
    for (int k = 0; k < n; ++k) seat = getPreviousPlayer(seat);
    return seat;
}

void GameManager::LogInit() {
    LogText.clear();
    SetText(GO_LogText, LogText);
    LogHide();
}

void GameManager::LogShow() {
    if (GO_LogPanel) GO_LogPanel->active = true;
}

void GameManager::LogHide() {
    if (GO_LogPanel) GO_LogPanel->active = false;
}

// Longer lines get smaller type: a length of 25 gives size 38, 26 gives 28 and 40 gives 22. The
// total length, size tags included, is shown below the log but is not stored in LogText, so it
// does not pile up.
void GameManager::LogAdd(const std::string& s) {
    if (!LogText.empty()) LogText += "\n";
    const std::size_t len = Utf8::Length(s);
    const int size = len < 26 ? 38 : len < 40 ? 28 : 22;
    LogText += "<size=" + std::to_string(size) + ">" + s + "</size>";
    SetText(GO_LogText, LogText + "\n" + std::to_string(Utf8::Length(LogText)));
}

void GameManager::onStartHostClick() {
    scene.sequences.Start(StartHost());
}

Sequence GameManager::StartHost() {
    co_await wait(0.5);
    SetFirstPlayer();
}

Node* GameManager::ScoreLabel(int seatIndex) {
    return seatIndex >= 0 && seatIndex < 4 ? GO_Scores[seatIndex] : nullptr;
}

void GameManager::ShowPanel(Node* panel, bool show) {
    PanelAnimator::ShowPanel(panel, show);
}

// A time of 0 or less stops the timer through ResetTimer, so callers can use this one method to
// start and to clear it. A node without a Timer is ignored.
void GameManager::SetTimer(Node* timer, double seconds) {
    Timer* t = timer ? timer->Get<Timer>() : nullptr;
    if (!t) return;
    if (seconds > 0)
        t->SetTimerOn(seconds);
    else
        t->ResetTimer();
}

void GameManager::FlottingText(const std::string& text, int color, Vec3 from, Vec3 to, int fontSize,
                               int delay) {
    if (Overlay::Instance) Overlay::Instance->FlottingText(text, color, from, to, fontSize, delay);
}

void GameManager::FlottingGO(const Node* templ, const Node* particles, int particleSound, Vec3 from, Vec3 to,
                             int delay) {
    if (Overlay::Instance) Overlay::Instance->FlottingGO(templ, particles, particleSound, from, to, delay);
}

void GameManager::PlaySound(int n) const {
    TableHost::Sound(n);
}

} // namespace kerno
