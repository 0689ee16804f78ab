#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kerno {

class Node;
class Scene;

// Reads scenes (assets/scenes/NAME.json) and templates (assets/prefabs/NAME.json); the format is in
// docs/scenes.md. Nothing here is fatal: a missing file, a missing template or a bad field is logged
// with the file and the element, and the rest loads.
class SceneLoader {
public:
    // Folder holding scenes/ and prefabs/; "assets" (from the working folder) by default. Setting it
    // forgets the templates already read.
    static void SetAssetRoot(std::string root);
    static const std::string& AssetRoot();

    // Fills the scene's root with the file's tree; false (root left as it was) when the file is
    // missing or not JSON. Each file is read and parsed once; later loads build from what was read.
    static bool LoadScene(Scene& scene, std::string_view name);
    // A fresh copy of a template ("Prefabs/OverlayText1" or "OverlayText1"); null when missing.
    // Templates are read once and kept.
    static std::unique_ptr<Node> Instantiate(std::string_view prefab);
    // Builds a tree from JSON text; `where` names the source in log lines. Null when not JSON.
    static std::unique_ptr<Node> FromJson(std::string_view json, std::string_view where);
};

} // namespace kerno
