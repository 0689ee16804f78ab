#pragma once

#include "protocol/GameStats.h"
#include "protocol/MessageStruct.h"
#include "protocol/SrvPlayer.h"
#include "ui/Geometry.h"
#include "ui/Sequence.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class Node;
class Scene;

// The services every scene uses: the local profile and its statistics, the connection watch, the
// modal message box, scene switches and element lookups. Class-level state lives for the whole run.
class ProfileManager {
public:
    static inline SrvPlayer player;
    static inline std::vector<GameStats> playerStats;
    static inline bool isProfileReady = false;
    static inline bool isDisconectedByServer = false;
    static inline int room_id = 0;
    static inline Node* canvas = nullptr;
    static inline Node* GO_NetworkStatus = nullptr;
    static inline Node* GO_ModalMessage = nullptr;
    static inline double InternetTestDelay = 0;
    static inline double IntervalHideModalMessage = -1;
    static inline std::string PreviousScreen;
    static inline std::string PictureFolderPath;
    static inline int unreadChatCount = 0;
    static constexpr Color bleuNuit{25 / 255.f, 25 / 255.f, 112 / 255.f, 1};

    // Carries out a scene switch (the application plugs its scene registry in).
    static inline std::function<void(const std::string&)> loadScene;

    // Scene start: data folder, "Canvas" and its connection light, the stored profile.
    static void init(Scene& scene);
    // Per-frame work: one profile message, the modal auto-hide, the connection check.
    static void Update(double dt);
    static void DoReceivedMessage();

    static void LoadProfile();
    static void WriteProfile();

    static void ShowModalMessage(std::string_view key1, std::string_view key2, Color colour, double delay);
    static void HideModalMessage();
    static void ShowNetworkColor();
    static void GoToScene(const std::string& name);
    static void SendSceneName(const std::string& name);

    static GameStats GetGameStats();
    // Counts a game started, or ended at a 1-based position; returns the points won.
    static int AddGameStats(bool isATStartGame, int position, bool ParternerWinner);
    static void AddToListPlayedWith(int id);
    static std::vector<int> GetListPlayedWith();
    static void ResetListPlayedWith();
    static Color GetPlayerColor(int id);

    static Node* FindObjectRecursively(const Node* parent, std::string_view name);
    static Node* FindObjectInChildren(const Node* parent, std::string_view path);

    // The seat avatar display: picture, ring colour, name, flag, level stars, timer or score bar.
    static Sequence RoomSetAvatar(Node* parent, int roomId, int NoAvatar, int PlayerId, std::string NickName,
                                  int typeGame, int Score, std::string TypeImage, float PlayerLevel,
                                  std::string FileImage, std::string CountryCode, std::string TypeTimer);

    // Forgets the references into the scene that ends.
    static void SceneEnded();

private:
    static std::string CurrentSceneName();
    static void HandleProfileMessage(const MessageStruct& m);
};

} // namespace kerno
