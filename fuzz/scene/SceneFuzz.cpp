// Scene and template files: the input is read as a scene and as a template of the same folder (which
// may name itself or other templates); loading never breaks, and the tree is copied, run for a frame
// and freed.
#include "fuzz/FuzzSupport.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/SceneLoader.h"

#include <memory>

using namespace kerno;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    fuzz::Scratch().Put("assets/scenes/Fuzz.json", text);
    fuzz::Scratch().Put("assets/prefabs/Fuzz.json", text);
    SceneLoader::SetAssetRoot(
        (fuzz::Scratch().path / "assets").string()); // forgets the templates read before
    Scene scene("Fuzz");
    if (SceneLoader::LoadScene(scene, "Fuzz")) scene.Update(1.0 / 60);
    if (auto node = SceneLoader::Instantiate("Prefabs/Fuzz")) node->Clone();
    return 0;
}
