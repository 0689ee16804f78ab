#pragma once

#include "base/I18n.h"
#include "base/Log.h"
#include "net/Network.h"
#include "net/Transport.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "protocol/PlayerRoomData.h"
#include "rules/CardGameRules52.h"
#include "table/Bid.h"
#include "table/CardManager.h"
#include "table/GameManager.h"
#include "table/GameTable.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "tests/base/TempDataDir.h"
#include "ui/Button.h"
#include "ui/Scene.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

// The "Game" scene of the application in single mode, with its own data folder, seeds and clock, and
// the log lines it writes. Frames advance by a fixed time.
class GameTableFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60;
    TempDataDir data;
    std::unique_ptr<Scene> scene;
    GameManager* table = nullptr;
    std::vector<std::string> errors; // error lines (level 5) of the log
    std::vector<std::string> logLines;

    void TearDown() override {
        if (scene) scene->End();
        scene.reset();
        Scene::SetCurrent(nullptr);
        Network::ClearReceivedMessages();
        // The data folder and the translations are there before the table opens, as in the application.
        Config::GetDataPath();
        if (I18n::Fields.empty()) I18n::LoadLanguage("EN");
        Log::SetConsoleSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }

    // Messages the table sends to a server (online tables).
    struct CaptureTransport : Transport {
        std::vector<MessageStruct> sent;
        bool StartClient() override { return false; }
        void SendStrMsg(const std::string& text) override {
            MessageStruct m;
            m.DeSerialize(text);
            sent.push_back(m);
        }
        void SendMsg(const MessageStruct& m) override { sent.push_back(m); }
    };
    std::shared_ptr<CaptureTransport> server = std::make_shared<CaptureTransport>();
    static constexpr int LocalId = 10;

    // An online table of room 5 that has not started: robots -1, -2, -3 at seats 1-3, the local
    // player (id 10) at seat 4. Nothing runs the frame update; tests drain the queue themselves.
    void OpenOnline(int game) {
        PlayerData robots[3], me;
        for (int i = 0; i < 3; ++i) {
            robots[i].Id = -(i + 1);
            robots[i].NickName = "Robot" + std::to_string(i + 1);
            robots[i].PlayerAvatarType = "Robot";
            robots[i].PlayerAvatarFileName = "MR00" + std::to_string(i + 1);
        }
        me.Id = LocalId;
        me.NickName = "Layla";
        DataManager::GameParam =
            PlayerRoomData::Serialize(5, game, robots[0], robots[1], robots[2], me, {0, 0, 0, 0});
        Network::SetTransport(Network::NETWORK_TCP, server);
        ProfileManager::player = SrvPlayer{};
        ProfileManager::player.profile = me;
        Open(game, 7, false);
    }

    void Queue(int no, const std::string& dest, const std::string& code, MessageStruct m = {}) {
        m.MsgNo = no;
        m.Dest = dest;
        m.CodeMsg = code;
        m.RoomId = 5;
        Network::AddReceivedMessage(m.Serialize());
    }

    void Open(int game, unsigned seed = 7, bool single = true) {
        DataManager::typeGame = game;
        DataManager::isSingleMode = single;
        DataManager::isGameStarted = false;
        DataManager::isLastEvent = true;
        DataManager::isDebugMode = false;
        if (single) ProfileManager::player = SrvPlayer{};
        ProfileManager::playerStats.clear();
        CardGameRules52::Seed(seed);
        TableHost::SeedRandom(seed);
        Network::ClearReceivedMessages();
        // The data folder and the translations are there before the table opens, as in the application.
        Config::GetDataPath();
        if (I18n::Fields.empty()) I18n::LoadLanguage("EN");
        Log::SetConsoleSink([this](const std::string& line) {
            logLines.push_back(line);
            if (line.starts_with("<color=red>")) errors.push_back(line);
        });
        scene = GameTable::Make();
        scene->SetViewSize({1920, 1080});
        Scene::SetCurrent(scene.get());
        table = GameTable::Of(*scene);
        Log::isLogDebug = true; // the table's start turns the console off; the sink wants every line
        if (single) scene->Update(Frame);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Update(Frame);
    }

    PlayerHand& Seat4() const { return *PlayerHand::Instance[3]; }

    // A press (down and up) at the visible left strip of a card of seat 4, through the scene's input.
    void PressCard(CardManager* card) {
        Node* face = card->GO_Image && card->GO_Image->active ? card->GO_Image : card->node;
        Rect r = face->LocalRect();
        Affine toScreen = scene->WorldToScreen() * face->LocalToWorld();
        Vec2 at = toScreen.Apply({r.x + 12, r.y + r.h * 0.5f});
        scene->PointerDown(at);
        scene->PointerUp(at);
    }

    void DoublePressCard(CardManager* card) {
        PressCard(card);
        Step();
        PressCard(card);
    }

    static void Click(Node* n) {
        ASSERT_TRUE(n && n->button && n->button->onClick) << (n ? n->name : "no element");
        n->button->onClick();
    }

    Node* Find(const std::string& name) const { return scene->Root().FindRecursiveOrNull(name); }
};

} // namespace kerno
