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

    // The built-in robot face drawn under the element, its colours chosen by the picture's name.
    static void ShowBuiltInRobot(Node& image, const std::string& filename);
    // A plain silhouette for a player who has no picture yet.
    static void ShowBuiltInPerson(Node& image);
};

} // namespace kerno
