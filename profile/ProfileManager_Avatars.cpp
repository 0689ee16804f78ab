// The avatar choice of the menu: the change-picture pop-up, the stock avatars, the own photo.
#include "base/AtomicFile.h"
#include "base/Config.h"
#include "base/Log.h"
#include "net/Network.h"
#include "platform/PictureCodec.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "ui/Button.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/SceneLoader.h"
#include "ui/Toggle.h"

#include <filesystem>

namespace kerno {

namespace {

constexpr int PhotoWidth = 128, PhotoHeight = 196;

bool InMenu() {
    Scene* s = Scene::Current();
    return s && s->name == "Menu";
}

// Counterpart of ShowChangePicturePopup, which sets the interval to 0. The interval goes back to
// -1 even when the pop-up is gone.
void HidePicturePopup() {
    if (Node* p = ProfileManager::GO_ChangePicturePopup; p && !p->IsDestroyed()) p->active = false;
    ProfileManager::IntervalHideModalMessage = -1;
}

// Bilinear scaling of straight RGBA.
std::string Scale(const ProfileManager::Photo& in, int w, int h) {
    // Four bytes a pixel: 128 x 196 x 4 = 100352 bytes. The cast comes first so that the product
    // is not computed in int.
    std::string out(std::size_t(w) * h * 4, '\0');
    auto at = [&](int x, int y, int c) {
        // The cast to unsigned char matters where char is signed: a byte of 200 would read as -56
        // and spoil the blend.
        return float(static_cast<unsigned char>(in.rgba[(std::size_t(y) * in.width + x) * 4 + c]));
    };
    for (int y = 0; y < h; ++y) {
        // Maps the centre of an output row to the source. From 392 rows to 196, row 0 lands on 0.5
        // and blends source rows 0 and 1 equally. When enlarging, the first rows can fall below 0
        // and are clamped, as y1 is at the last row. The columns work the same way.
        float fy = std::max(0.f, (y + 0.5f) * in.height / h - 0.5f);
        int y0 = std::min(int(fy), in.height - 1), y1 = std::min(y0 + 1, in.height - 1);
        float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            float fx = std::max(0.f, (x + 0.5f) * in.width / w - 0.5f);
            int x0 = std::min(int(fx), in.width - 1), x1 = std::min(x0 + 1, in.width - 1);
            float tx = fx - x0;
            for (int c = 0; c < 4; ++c) {
                float top = at(x0, y0, c) * (1 - tx) + at(x1, y0, c) * tx;
                float bottom = at(x0, y1, c) * (1 - tx) + at(x1, y1, c) * tx;
                // The weights add up to 1, so the blend stays within 0 to 255; adding 0.5 rounds
                // to the nearest value instead of cutting off.
                out[(std::size_t(y) * w + x) * 4 + c] = char(int(top * (1 - ty) + bottom * ty + 0.5f));
            }
        }
    }
    return out;
}

// Decode with its failure logged.
bool ReadPhoto(const std::string& path, ProfileManager::Photo& photo) {
    std::string error;
    if (PictureCodec::ReadRgba(path, photo.width, photo.height, photo.rgba, error)) return true;
    Log::w("Error: " + error, 5);
    return false;
}

// Scales, saves and uploads the own photo, then shows it; false when it could not be saved.
bool SaveOwnPhoto(const ProfileManager::Photo& image, bool camera) {
    Log::w("texture avant W=" + std::to_string(image.width) + " H=" + std::to_string(image.height), 1);
    std::string scaled = Scale(image, PhotoWidth, PhotoHeight);
    Log::w("texture après W=" + std::to_string(PhotoWidth) + " H=" + std::to_string(PhotoHeight), 1);
    std::string png = PictureCodec::EncodePng(scaled, PhotoWidth, PhotoHeight);
    PlayerData& p = ProfileManager::player.profile;
    // The name depends on the account's Id alone, so a new photo of the same player takes the
    // place of the old file.
    const std::string name = "P_" + std::to_string(p.Id) + ".png";
    const std::filesystem::path folder = Config::GetDataPath() / "Pictures";
    std::error_code ec;
    // The error_code form does not throw; if the folder could not be made, the write below fails
    // and is logged.
    std::filesystem::create_directories(folder, ec);
    std::string error;
    // The profile is changed only after the file is written, so a failure here leaves the former
    // avatar in place.
    if (png.empty() || !AtomicFile::Write(folder / name, png, &error)) {
        Log::w("Error: cannot save the photo " + (folder / name).string() + " " + error, 5);
        return false;
    }
    if (camera) {
        Log::w("CapturePhoto 3: " + (folder / name).string(), 1);
        Log::w("CapturePhoto 4: " + name, 1);
    }
    p.PlayerAvatarType = "Pictures";
    p.PlayerAvatarFileName = name;
    // The upload is an optional hook; without it the photo is still saved and shown locally.
    if (ProfileManager::sendPictureBytes) ProfileManager::sendPictureBytes("Pictures", name, png);
    ProfileManager::WriteProfile();
    ProfileManager::ShowProfile();
    return true;
}

} // namespace

void ProfileManager::ShowChangePicturePopup() {
    // Shows a pop-up that already exists; it does not build one.
    if (!GO_ChangePicturePopup || GO_ChangePicturePopup->IsDestroyed()) return;
    GO_ChangePicturePopup->active = true;
    GO_ChangePicturePopup->SetAsLastSibling();
    IntervalHideModalMessage = 0;
}

void ProfileManager::PopupListAvatarShow(int n) {
    HidePicturePopup();
    if (!InMenu()) return;
    Log::w("ShowPopupListAvatar " + std::to_string(n), 1);
    // Opens the pop-up before the answer arrives; HandleAccountMessage fills in the pictures when
    // the list comes.
    PopupListAvatarActive();
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_ASK_FOR_AVATARS;
    m.PlayerSender = player.profile.Id;
    m.PlayerTarget = -99;
    // Sex "W" with n = 3 asks for "F_Modern"; "M" with n = 1 asks for "H_BD". Values of n other
    // than 3 mean "_BD".
    m.s1 = std::string(player.profile.PlayerSex == "W" ? "F" : "H") + (n == 3 ? "_Modern" : "_BD");
    m.s2 = "";
    Network::SendMsg(m);
}

// Builds the pop-up on first use, or after it was destroyed, and otherwise shows the existing one
// again. Both the request and the answer call it, so it must not build a second copy.
void ProfileManager::PopupListAvatarActive() {
    if (!InMenu() || !canvas) return;
    if (!GO_PopupAvatars || GO_PopupAvatars->IsDestroyed()) {
        std::unique_ptr<Node> copy = SceneLoader::Instantiate("Prefabs/AvatarPopup");
        if (!copy) {
            Log::w("PopupListAvatarActive: no Prefabs/AvatarPopup", 5);
            return;
        }
        MenuText::TranslateTree(*copy);
        // The canvas takes over ownership; popup is a plain pointer to the node from here on.
        Node* popup = canvas->AddChild(std::move(copy));
        if (Node* close = popup->FindRecursiveOrNull("CloseButton"); close && close->button)
            close->button->onClick = PopupListAvatarHide;
        // The lists may still point into an earlier pop-up, so they are emptied before the new
        // slots go in.
        GO_ListAvatarsSelection.clear();
        GO_ListAvatars.clear();
        Node* group = popup->FindRecursiveOrNull("AvatarsGroup");
        for (int i = 1; i <= 8; ++i) {
            Node* slot = group ? group->find_or_null("Avatar" + std::to_string(i)) : nullptr;
            Node* image = slot ? slot->find_or_null("Avatar/Image") : nullptr;
            // One incomplete slot gives up the whole pop-up. GO_PopupAvatars is set after the
            // loop, so a later call builds it anew.
            if (!slot || !slot->toggle || !image) {
                Log::w("PopupListAvatarActive: slot Avatar" + std::to_string(i) + " missing", 5);
                popup->Destroy();
                return;
            }
            // i is captured by value because the handler outlives the loop. The new state is
            // ignored: PopupAvatarSelection looks for the toggle that is on.
            slot->toggle->onValueChanged = [i](bool) { PopupAvatarSelection(i); };
            GO_ListAvatarsSelection.push_back(slot);
            GO_ListAvatars.push_back(image);
        }
        GO_PopupAvatars = popup;
    }
    GO_PopupAvatars->active = true;
    GO_PopupAvatars->SetAsLastSibling();
}

void ProfileManager::PopupListAvatarHide() {
    if (GO_PopupAvatars && !GO_PopupAvatars->IsDestroyed() && GO_PopupAvatars->active)
        GO_PopupAvatars->active = false;
}

// ind serves the log alone; the choice is the first slot whose toggle is on. Slots beyond the
// received lists have no avatar and are not examined.
void ProfileManager::PopupAvatarSelection(int ind) {
    Log::w("PopupAvatarSelection " + std::to_string(ind), 1);
    PopupListAvatarHide();
    for (std::size_t j = 0;
         j < GO_ListAvatarsSelection.size() && j < ListAvatarsTypes.size() && j < ListAvatarsFiles.size();
         ++j) {
        Node* t = GO_ListAvatarsSelection[j];
        if (!t->toggle || !t->toggle->isOn) continue;
        player.profile.PlayerAvatarType = ListAvatarsTypes[j];
        player.profile.PlayerAvatarFileName = ListAvatarsFiles[j];
        // With an account but no connection this returns without sending; the choice then stays in
        // the local profile.
        SendMsg_PLAYER_PROFILE_SAVE();
        return;
    }
}

// The desktop has no gallery picker or camera: a photo comes by file (dropped on the window or
// --photo) and goes through ChooseProfilePicture2.
void ProfileManager::ChooseProfilePicture() {
    HidePicturePopup();
    Log::w("ChooseProfilePicture 1", 1);
}

void ProfileManager::CapturePhoto() {
    HidePicturePopup();
}

void ProfileManager::ChooseProfilePicture2(const std::string& path) {
    Log::w("ChooseProfilePicture 3", 1);
    if (path.empty()) return;
    Log::w("ChooseProfilePicture 4:" + path, 1);
    if (Photo photo; ReadPhoto(path, photo)) ChooseProfilePicture3(&photo);
}

void ProfileManager::ChooseProfilePicture3(const Photo* image) {
    // Scale needs at least one pixel in each direction, because it clamps to width - 1 and height
    // - 1.
    if (image && image->width > 0 && image->height > 0) SaveOwnPhoto(*image, false);
}

void ProfileManager::CapturePhoto2(const std::string& path) {
    Log::w("CapturePhoto 1, path=" + path, 1);
    if (path.empty()) return;
    Log::w("CapturePhoto 2, path=" + path, 1);
    if (Photo photo; ReadPhoto(path, photo)) CapturePhoto3(&photo);
}

void ProfileManager::CapturePhoto3(const Photo* image) {
    // Takes the same route as a chosen file; the true flag only adds two log lines.
    if (image && image->width > 0 && image->height > 0) SaveOwnPhoto(*image, true);
}

} // namespace kerno
