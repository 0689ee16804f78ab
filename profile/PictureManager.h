#pragma once

#include "ui/Behaviour.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kerno {

class Node;

// A picture shown on an image element: the file on the device when it is there, else asked once from
// the server and retried every 0.2 s until it has arrived; robots offline get a built-in face.
class PictureManager : public Behaviour {
public:
    struct ListPictureServerAsked {
        std::string type_file;
        std::string file;
        bool sendedToServer = false;
    };
    // The application's own pictures (robots "Robot/…", "Auto.png", flags "Flag/…"), as the renderer
    // names them from this folder.
    static inline std::filesystem::path BuiltInFolder = "assets/images";
    // Pictures asked from the server during the run, each at most once.
    static inline std::vector<ListPictureServerAsked> ListServerAsked;

    Node* GO_IMAGE = nullptr;
    std::string TypeImage;
    std::string Filename;
    bool isDone = false;
    double interval = 0;

    void SetPicture(const std::string& type, const std::string& filename);
    void ShowPicture();
    void Update(double dt) override;

    // Data directory / type / file, with ".png" added when the name has no extension.
    static std::filesystem::path PicturePath(const std::string& type, const std::string& filename);
    static bool ListServerAsked_Contains(const std::string& type, const std::string& file);
    static void ListServerAsked_Add(const std::string& type, const std::string& file);
    void ListServerAsked_Send();

    // The picture shipped with the application for this type and name ("" when there is none).
    static std::string BuiltInPicture(const std::string& type, const std::string& filename);
    // A robot face drawn under the element, its colours chosen by the picture's name: the last resort
    // when even the built-in picture is missing.
    static void ShowBuiltInRobot(Node& image, const std::string& filename);
    // A plain silhouette for a player who has no picture yet.
    static void ShowBuiltInPerson(Node& image);
};

} // namespace kerno
