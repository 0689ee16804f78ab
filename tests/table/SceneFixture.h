#pragma once

#include "protocol/DataManager.h"
#include "table/EffectRandom.h"
#include "table/Overlay.h"
#include "ui/Scene.h"

#include <gtest/gtest.h>

namespace kerno {

// A scene with a full-screen "Canvas", a fixed seed and the table's flags in their live-play state.
class SceneFixture : public ::testing::Test {
protected:
    Scene scene{"Test"};
    Node* canvas = scene.Root().CreateChild("Canvas");

    SceneFixture() {
        canvas->size = scene.ViewSize();
        EffectRandom::Seed(7);
        DataManager::isLastEvent = true;
        DataManager::isDoingEvent = false;
        Overlay::OverlayList.clear();
    }
    ~SceneFixture() override {
        DataManager::isLastEvent = false;
        DataManager::isDoingEvent = false;
        Overlay::OverlayList.clear();
    }

    // Steps the scene by `step` until `seconds` have passed.
    void Run(double seconds, double step = 1.0 / 64) {
        for (double t = 0; t < seconds - 1e-9; t += step) scene.Update(step);
    }
};

} // namespace kerno
