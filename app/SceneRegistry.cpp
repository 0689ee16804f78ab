/*
 * Keeps the scenes as an ordered list of names and factories; a scene is made only when Create
 * calls its factory.
 */
#include "app/SceneRegistry.h"

#include "base/Log.h"

namespace kerno {

// Registering a name again replaces its factory but keeps its place, so the indices used with
// NameAt do not shift.
void SceneRegistry::Register(const std::string& name, Factory make) {
    for (auto& [n, f] : scenes)
        if (n == name) {
            f = std::move(make);
            return;
        }
    scenes.emplace_back(name, std::move(make));
}

bool SceneRegistry::Has(const std::string& name) const {
    for (auto& [n, f] : scenes)
        if (n == name) return true;
    return false;
}

// Returns null for an unknown name after logging the known ones, so callers must check.
std::unique_ptr<Scene> SceneRegistry::Create(const std::string& name) const {
    for (auto& [n, make] : scenes)
        if (n == name) return make();
    Log::w("Scene unknown: " + name + " (scenes: " + Names() + ")", 5);
    return nullptr;
}

// An index past the end gives an empty name.
std::string SceneRegistry::NameAt(size_t i) const {
    return i < scenes.size() ? scenes[i].first : "";
}

std::string SceneRegistry::Names() const {
    std::string all;
    for (auto& [n, f] : scenes) all += (all.empty() ? "" : ", ") + n;
    return all;
}

} // namespace kerno
