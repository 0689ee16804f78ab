#pragma once

#include "ui/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kerno {

// The client's scenes by name, in their order (the start-up screen first, then "Menu", the others as
// they come), and the one switch asked for during a frame, carried out between frames.
class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    void Register(const std::string& name, Factory make);
    // nullptr (with a log line naming the scenes there are) for an unknown name.
    std::unique_ptr<Scene> Create(const std::string& name) const;
    bool Has(const std::string& name) const;
    // Name of scene number i of the ordered list; empty when there is none.
    std::string NameAt(size_t i) const;
    std::string Names() const;

    // Asks for a switch at the end of the frame; the last request of a frame wins.
    void GoTo(const std::string& name) { pending = name; }
    // The scene asked for, once.
    std::string TakePending() { return std::exchange(pending, {}); }

private:
    std::vector<std::pair<std::string, Factory>> scenes;
    std::string pending;
};

} // namespace kerno
