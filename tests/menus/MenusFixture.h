/*
 * Gives the menu tests a known start by resetting the state that screens share through static
 * members, and clears up after each test. A test opens a scene, advances it by frames, acts
 * through its buttons and fields, then reads nodes, recorded switches or messages. Outgoing
 * messages are kept as text by the transport and decoded on request; incoming ones go into the
 * network's queue, where a later frame finds them.
 */
#pragma once

#include "base/Config.h"
#include "base/I18n.h"
#include "base/Log.h"
#include "menus/MenuManager.h"
#include "net/Network.h"
#include "net/Transport.h"
#include "profile/PictureManager.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "tests/base/TempDataDir.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

// What the client sends to the server, kept for the test to read.
class RecordingTransport : public Transport {
public:
    // Reports success but connects nothing, so a test using this transport sets
    // Network::ConnectionStatus itself.
    bool StartClient() override { return true; }
    void SendStrMsg(const std::string& text) override { sent.push_back(text); }
    bool IsConnecting() const override { return connecting; }
    std::vector<std::string> sent;
    bool connecting = false;
};

// A fresh data folder, an empty profile layer and a recorded connection; scenes are run headless.
class MenusFixture : public ::testing::Test {
protected:
    MenusFixture() {
        Log::isLogDebug = true; // a table opened by an earlier test turns logging off
        // The members are built before this body runs, so the temporary data folder already exists
        // here.
        Config::init();
        ResetProfile();
        Network::ClearReceivedMessages();
        Network::ConnectionStatus = Network::NetworkStatus::Offline;
        Network::NETWORK_TYPE = Network::NETWORK_TCP;
        Network::SetTransport(Network::NETWORK_TCP, transport);
        DataManager::isSingleMode = false;
        DataManager::typeGame = 0;
        // These hooks capture this fixture and must not run after it is gone; the destructor
        // therefore destroys the scene, which calls them, before anything else.
        ProfileManager::loadScene = [this](const std::string& name) { switches.push_back(name); };
        MenuManager::quitApplication = [this] { ++quits; };
        MenuManager::openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        PictureManager::ListServerAsked.clear();
    }
    ~MenusFixture() override {
        scene.reset();
        Scene::SetCurrent(nullptr);
        Network::SetTransport(Network::NETWORK_TCP, nullptr);
        Network::ConnectionStatus = Network::NetworkStatus::Offline;
        Network::ClearReceivedMessages();
        // Comes after the scene has gone, so whatever its teardown leaves in the profile layer is
        // cleared too.
        ResetProfile();
        I18n::LoadLanguage("");
    }

    // Runs at both ends of a test. OnlineMenuTest also calls it after WriteProfile, so that the
    // menu has to get the profile back from storage.
    static void ResetProfile() {
        ProfileManager::player = SrvPlayer();
        ProfileManager::playerStats.clear();
        ProfileManager::isProfileReady = false;
        ProfileManager::isDisconectedByServer = false;
        ProfileManager::room_id = 0;
        ProfileManager::language.clear();
        ProfileManager::ConditionsAccept.clear();
        ProfileManager::signUpOffered = false;
        ProfileManager::pendingAccountMessage.clear();
        ProfileManager::IntervalHideModalMessage = -1;
        ProfileManager::PreviousScreen.clear();
        ProfileManager::SceneEnded();
        ProfileManager::ForgetAccountPanels();
    }

    // Opens a scene made by a factory (MenuManager::Make …) and runs its first frame; the screens
    // themselves forget what pointed into the scene before.
    void Open(std::unique_ptr<Scene> s) {
        // The caller has already built the new scene, so the two overlap for a moment: changes to
        // shared state by the old scene's teardown come after the new one was made.
        scene.reset();
        scene = std::move(s);
        Scene::SetCurrent(scene.get());
        // A step of 0 starts the scene without moving its clock.
        scene->Update(0);
    }
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) scene->Update(dt);
    }

    Node* Find(const std::string& name) const { return scene->Root().FindRecursiveOrNull(name); }
    // A node that does not exist counts as not shown, so a negative check also holds for a
    // misspelt name.
    bool Shown(const std::string& name) const {
        Node* n = Find(name);
        return n && n->IsActiveInTree();
    }
    // Calls the handler directly, without looking at whether the button is visible or
    // interactable. A failed ASSERT leaves only this helper; the test itself goes on.
    void Click(const std::string& name) const {
        Node* n = Find(name);
        ASSERT_TRUE(n && n->button && n->button->onClick) << name;
        n->button->onClick();
    }
    // Searches under one panel, since a name such as "EN" occurs in Languages, OptionsLanguage and
    // LanguageMarks alike.
    void ClickIn(const std::string& panel, const std::string& name) const {
        Node* p = Find(panel);
        Node* n = p ? p->FindRecursiveOrNull(name) : nullptr;
        ASSERT_TRUE(n && n->button && n->button->onClick) << panel << "/" << name;
        n->button->onClick();
    }
    // Types into an input field of a panel, found by path or by name.
    static void Type(Node* panel, const std::string& field, const std::string& text) {
        Node* n = panel->find_or_null(field);
        if (!n) n = panel->FindRecursiveOrNull(field);
        ASSERT_TRUE(n && n->inputField) << field;
        n->inputField->text = text;
    }
    std::string TextOf(Node* parent, const std::string& path) const {
        Node* n = parent ? parent->find_or_null(path) : nullptr;
        return n && n->text ? n->text->text : "<none>";
    }

    // The messages sent so far, decoded.
    std::vector<MessageStruct> Sent() const {
        std::vector<MessageStruct> out;
        for (const std::string& text : transport->sent) {
            MessageStruct m;
            m.DeSerialize(text);
            out.push_back(m);
        }
        return out;
    }
    // Nothing is removed from the recording, so counts add up over the whole test: after a second
    // ask the size is 2, not 1.
    std::vector<MessageStruct> SentWith(const std::string& code) const {
        std::vector<MessageStruct> out;
        for (const MessageStruct& m : Sent())
            if (m.CodeMsg == code) out.push_back(m);
        return out;
    }
    // Puts a server message into the received queue, as the TCP client would.
    static void Receive(const std::string& dest, const std::string& code, int i1 = 0,
                        const std::string& s1 = "", const std::string& s2 = "", const std::string& x = "",
                        int i2 = 0, int i3 = 0) {
        MessageStruct m;
        m.Dest = dest;
        m.CodeMsg = code;
        m.i1 = i1;
        m.i2 = i2;
        m.i3 = i3;
        m.s1 = s1;
        m.s2 = s2;
        m.x = x;
        // Serialized first, so the message takes the same decoding path as text from a server.
        Network::AddReceivedMessage(m.Serialize());
    }

    TempDataDir data;
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::unique_ptr<Scene> scene;
    std::vector<std::string> switches, opened;
    int quits = 0;
};

} // namespace kerno
