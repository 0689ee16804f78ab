/*
 * Shows a picture on a node from the data folder and, while its file is missing, asks the server
 * and keeps looking. SetPicture records what is wanted; ShowPicture then shows the file, queues a
 * request when connected, or draws a robot when offline. Update sends the queued requests and
 * repeats ShowPicture until isDone is set. Built-in faces are coloured shapes under a single child
 * node, which ShowPicture removes before it shows a file.
 */
#include "profile/PictureManager.h"

#include "base/Config.h"
#include "base/Log.h"
#include "net/Network.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "ui/Image.h"
#include "ui/Node.h"

#include <array>
#include <functional>

namespace kerno {

namespace {

constexpr const char* RobotFaceName = "RobotFace";

// A part has no sprite, only a colour and rounded corners; a radius of half the side makes a
// square part a disc.
Node& Shape(Node& parent, const char* name, Vec2 at, Vec2 size, Color c, float radius) {
    Node* n = parent.CreateChild(name);
    n->position = {at.x, at.y, 0};
    n->size = size;
    n->color = c;
    n->image = std::make_unique<Image>();
    n->image->cornerRadius = radius;
    return *n;
}

} // namespace

std::filesystem::path PictureManager::PicturePath(const std::string& type, const std::string& filename) {
    std::filesystem::path path = Config::GetDataPath() / type / filename;
    // "Ann" becomes "Ann.png", while "Ann.jpg" keeps its extension.
    if (!path.has_extension()) path += ".png";
    return path;
}

void PictureManager::SetPicture(const std::string& type, const std::string& filename) {
    GO_IMAGE = node;
    TypeImage = type;
    Filename = filename;
    // Reopens the search, so Update goes on retrying if the call below finds no file yet.
    isDone = false;
    if (!GO_IMAGE) {
        Log::w("SetPicture actif=:False - no image element", 3);
        return;
    }
    GO_IMAGE->active = true;
    ShowPicture();
}

void PictureManager::ShowPicture() {
    if (!GO_IMAGE) return;
    if (TypeImage.empty() || Filename.empty()) {
        // No picture chosen: a silhouette rather than whoever this element showed before.
        ShowBuiltInPerson(*GO_IMAGE);
        isDone = true;
        return;
    }
    if (!GO_IMAGE->image) GO_IMAGE->image = std::make_unique<Image>();
    // Shapes from an earlier built-in face would otherwise stay on the node along with the
    // picture.
    if (Node* face = GO_IMAGE->Child(RobotFaceName)) face->Destroy();
    std::filesystem::path path = PicturePath(TypeImage, Filename);
    // With an error code the check does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        GO_IMAGE->active = true;
        GO_IMAGE->image->sprite = path.string();
        // White undoes the dark background colour a built-in face leaves on the node.
        GO_IMAGE->color = {1, 1, 1, 1};
        isDone = true;
        return;
    }
    // isDone stays false here, so later updates look for the file again. The Contains test keeps
    // those repeats from queueing the same request twice.
    if (Network::isConnected()) {
        if (!ListServerAsked_Contains(TypeImage, Filename)) ListServerAsked_Add(TypeImage, Filename);
        return;
    }
    if (TypeImage == "Robot") {
        Log::w("Robot image Auto.png", 1);
        ShowBuiltInRobot(*GO_IMAGE, Filename);
        isDone = true;
    }
}

void PictureManager::Update(double dt) {
    interval += dt;
    // Sending resets the interval, which makes the next condition false: the file is looked for at
    // least 0.2 s after the request, not in the same update. With nothing to send, the interval is
    // left for that check.
    if (interval > 0.2) ListServerAsked_Send();
    if (interval > 0.2 && !isDone) {
        interval = 0;
        ShowPicture();
    }
}

// Matches requests already sent as well, since entries stay in the list after sending; a picture
// is thus asked for once.
bool PictureManager::ListServerAsked_Contains(const std::string& type, const std::string& file) {
    for (const auto& e : ListServerAsked)
        if (e.type_file == type && e.file == file) return true;
    return false;
}

void PictureManager::ListServerAsked_Add(const std::string& type, const std::string& file) {
    ListServerAsked.push_back({type, file, false});
}

void PictureManager::ListServerAsked_Send() {
    for (auto& e : ListServerAsked) {
        if (e.sendedToServer) continue;
        e.sendedToServer = true;
        Log::w(">>> Ask server for " + Filename, 1);
        MessageStruct m;
        m.Dest = "F";
        m.CodeMsg = Consts::EV_PROFILE_ASK_FOR_PICTURE;
        m.PlayerSender = ProfileManager::player.profile.Id;
        m.PlayerTarget = -99;
        m.s1 = e.type_file;
        m.s2 = e.file;
        Network::SendMsg(m);
        interval = 0;
        // One request per call, so three queued pictures go out in three separate updates, each
        // more than 0.2 s after the last.
        return;
    }
}

void PictureManager::ShowBuiltInPerson(Node& image) {
    if (!image.image) image.image = std::make_unique<Image>();
    if (Node* face = image.Child(RobotFaceName)) face->Destroy();
    image.image->sprite.clear();
    image.color = {0.2f, 0.3f, 0.42f, 1};
    Node* face = image.CreateChild(RobotFaceName);
    face->size = image.size;
    // One hundredth of the shorter side, so the face keeps its proportions at any size. For a 200
    // × 150 node u is 1.5 and the head is 60 × 66.
    const float u = std::min(image.size.x, image.size.y) / 100;
    const Color skin{0.93f, 0.8f, 0.62f, 1};
    Shape(*face, "Body", {0, -34 * u}, {64 * u, 40 * u}, {0.98f, 0.82f, 0.35f, 1}, 20 * u);
    Shape(*face, "Head", {0, 10 * u}, {40 * u, 44 * u}, skin, 20 * u);
}

void PictureManager::ShowBuiltInRobot(Node& image, const std::string& filename) {
    static constexpr std::array<Color, 6> metals = {{{0.55f, 0.72f, 0.86f, 1},
                                                     {0.86f, 0.62f, 0.42f, 1},
                                                     {0.62f, 0.82f, 0.55f, 1},
                                                     {0.80f, 0.60f, 0.85f, 1},
                                                     {0.90f, 0.80f, 0.45f, 1},
                                                     {0.60f, 0.80f, 0.80f, 1}}};
    // The look comes from the name alone, so a robot keeps its face each time it is drawn in a
    // run. A hash of 4660 gives metal 4, an eye spread of 15 and a mouth 27 units wide.
    const std::size_t h = std::hash<std::string>{}(filename);
    const Color metal = metals[h % metals.size()];
    const Color eye = filename.starts_with("W") ? Color{1, 0.35f, 0.6f, 1} : Color{0.2f, 0.9f, 1, 1};
    const Color dark{0.15f, 0.17f, 0.22f, 1};
    // Needs an existing image element, which ShowPicture creates before it calls this;
    // ShowBuiltInPerson makes its own.
    image.image->sprite.clear();
    image.color = {0.12f, 0.14f, 0.2f, 1};
    const Vec2 s = image.size;
    Node* face = image.CreateChild(RobotFaceName);
    face->size = s;
    const float u = std::min(s.x, s.y) / 100;
    Shape(*face, "Antenna", {0, 34 * u}, {4 * u, 16 * u}, metal, 0);
    Shape(*face, "Bulb", {0, 43 * u}, {10 * u, 10 * u}, eye, 5 * u);
    Shape(*face, "Head", {0, 2 * u}, {62 * u, 52 * u}, metal, 12 * u);
    // Ranges from 12 to 16 units. Shifting the hash makes the spread depend on other bits than the
    // mouth width's lowest ones.
    float eyeSpread = 12 + float((h >> 8) % 5);
    Shape(*face, "EyeL", {-eyeSpread * u, 8 * u}, {14 * u, 14 * u}, dark, 7 * u);
    Shape(*face, "EyeR", {eyeSpread * u, 8 * u}, {14 * u, 14 * u}, dark, 7 * u);
    Shape(*face, "PupilL", {-eyeSpread * u, 8 * u}, {7 * u, 7 * u}, eye, 3.5f * u);
    Shape(*face, "PupilR", {eyeSpread * u, 8 * u}, {7 * u, 7 * u}, eye, 3.5f * u);
    // Between 24 and 35 units wide.
    Shape(*face, "Mouth", {0, -12 * u}, {(24 + float((h >> 4) % 12)) * u, 5 * u}, dark, 2.5f * u);
    Shape(*face, "Neck", {0, -30 * u}, {22 * u, 8 * u}, dark, 0);
}

} // namespace kerno
