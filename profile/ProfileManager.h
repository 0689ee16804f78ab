#pragma once

#include "protocol/ChatMessage.h"
#include "protocol/GEO.h"
#include "protocol/GameStats.h"
#include "protocol/MessageStruct.h"
#include "protocol/SrvPlayer.h"
#include "ui/Geometry.h"
#include "ui/Sequence.h"

#include <functional>
#include <future>
#include <optional>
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
    // The conversation the friends screen opens in the chat screen.
    static inline ChatMessage FreindMessage;
    static constexpr Color bleuNuit{25 / 255.f, 25 / 255.f, 112 / 255.f, 1};

    // Carries out a scene switch (the application plugs its scene registry in).
    static inline std::function<void(const std::string&)> loadScene;

    // Scene start: data folder, "Canvas" and its connection light, the stored profile.
    static void init(Scene& scene);
    // Per-frame work: one profile message, the modal auto-hide, the connection check.
    static void Update(double dt);
    static void DoReceivedMessage();
    // A code the profile layer takes out of the received queue.
    static bool IsProfileCode(const std::string& code);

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

    // ---- account, log-in and server pictures ----
public:
    static inline Node* GO_RegisterSignUp = nullptr;
    static inline Node* GO_Login = nullptr;
    static inline Node* GO_Profile = nullptr;
    static inline Node* GO_ChangePicturePopup = nullptr;
    static inline Node* GO_PopupAvatars = nullptr;
    static inline std::vector<Node*> GO_ListAvatarsSelection, GO_ListAvatars;
    static inline std::vector<std::string> ListAvatarsTypes, ListAvatarsFiles;
    static inline std::string language;
    static inline std::string ConditionsAccept;
    static inline bool isDeleteAccountConfirmed = false;
    // The first-run sign-up was offered for the present reason (no account, a refused log-in).
    static inline bool signUpOffered = false;
    // A sign-up or log-in asked for while offline: it goes out as soon as the connection opens.
    static inline std::string pendingAccountMessage;
    // The IP geolocation service asked at sign-up (stored "GeoLocationUrl" overrides it) and its time limit.
    static inline std::string GeoLocationUrl = "https://ipwho.is/";
    static inline long GeoLocationTimeoutMs = 3000;
    // The main menu plugs these in while it is open (the menu sits above this layer).
    static inline std::function<void()> showLanguages, showTermsConditions;
    static inline std::function<void(int)> showNbMessage;
    // Hands picture bytes to the server's picture channel (the TCP client plugs it in).
    static inline std::function<void(const std::string& type, const std::string& file,
                                     const std::string& bytes)>
        sendPictureBytes;
    // A whole number in [0, bound) for the suggested sign-up code; tests plug in their own draws.
    static inline std::function<int(int bound)> randomBelow;
    // A decoded picture: straight RGBA, 4 bytes a pixel, rows top down.
    struct Photo {
        int width = 0, height = 0;
        std::string rgba;
    };

    // First-run dialogs of the menu while no profile is ready; false when the frame's work stops here.
    static bool AccountFrameGate();
    // The connection strip, every frame: "TryingConnect" exactly while an attempt to connect is under
    // way, "UpdateYourGame" after the server refused this version, else hidden.
    static void ShowConnectionStrip();
    // The strip's text key as last shown in this scene ("" hidden), nothing before the first frame.
    static inline std::optional<std::string> shownStrip;
    // What the account screens do with a profile message after the common handling.
    static void HandleAccountMessage(const MessageStruct& m);
    static bool IsAccountCode(const std::string& code);

    static void ShowProfile();
    static void RegisterSignUpShow(bool show);
    static void OnButtonRegisterSignUp_clicked();
    static void OnButtonSignUpSuggest_clicked();
    // The first failing check of a sign-up as its translation key, or "" when all pass.
    static std::string SignUpError(const std::string& nickname, const std::string& mail,
                                   const std::string& password);
    static void LoginShow(bool show);
    static void OnButtonLogin();
    static void OnButtonRegisterClose_clicked();
    static void OnButtonLoginClose_clicked();
    static void OnButtonLoginSignUp_clicked();
    static void Logout();
    static void DeleteAccount();
    // A sign-up, log-in or profile message: sent now, or kept and sent once the connection it starts
    // has opened.
    static void SendAccountMessage(const MessageStruct& m);
    // On a new connection: the kept account message sent; false when there was none.
    static bool SendPendingAccountMessage();
    // An attempt to connect failed: a kept account message is dropped and the sign-up says so.
    static void AccountLinkFailed();
    static void SendMsg_PLAYER_PROFILE_SAVE();
    static void SendMsgConnectionLogin(const std::string& nickname, const std::string& password);
    static void ShowLoginWait();
    static void ShowNetworkErr(bool show, std::string_view key);
    // Fills the country fields from the geolocation service; false (fields unchanged) on any failure.
    static bool GetLocationFromIP(const std::string& address);
    // The service's answer, or nothing; touches no state, so it may run on any thread.
    static std::optional<GEO> FetchLocation(std::string url, long timeoutMs);
    static void ApplyLocation(const GEO& geo, const std::string& address);
    // The sign-up waiting for its geolocation lookup goes out once the lookup has ended.
    static void FinishSignUpLocation();
    static inline std::future<std::optional<GEO>> pendingLocation;
    // The translation key of a refused log-in or sign-up ("FSRL" i1: 0 wrong log-in, 1 nickname too
    // short, 2 invalid, 3 taken, 4 e-mail invalid, 5 e-mail taken, 6 no password, others refused).
    static std::string RefusalKey(int code);

    static void ShowChangePicturePopup();
    static void PopupListAvatarShow(int n);
    static void PopupListAvatarActive();
    static void PopupListAvatarHide();
    static void PopupAvatarSelection(int ind);
    static void ChooseProfilePicture();
    static void ChooseProfilePicture2(const std::string& path);
    static void ChooseProfilePicture3(const Photo* image);
    static void CapturePhoto();
    static void CapturePhoto2(const std::string& path);
    static void CapturePhoto3(const Photo* image);
    // Forgets the sign-up, log-in and avatar pop-up references of the scene being left.
    static void ForgetAccountPanels();
    // ---- end account ----
};

} // namespace kerno
