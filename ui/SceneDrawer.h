#pragma once

#include "ui/Geometry.h"

namespace kerno {

class Node;
class Renderer;

// Draws a node tree through a backend: each active node's image or plain panel, then its text, then
// its children in order; opacity multiplies down the tree; clipping nodes clip their children.
class SceneDrawer {
public:
    // worldToScreen maps the tree's world frame (y up) to view pixels (y down).
    static void Draw(const Node& root, const Affine& worldToScreen, Renderer& r);
};

} // namespace kerno
