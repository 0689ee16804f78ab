#pragma once

#include "table/OverlayStruct.h"
#include "ui/Behaviour.h"
#include "ui/Geometry.h"

#include <deque>
#include <string>

namespace kerno {

class Node;

// Short-lived texts, pictures and objects over the screen: a queue of announcements shown one by one,
// at least 0.25 s apart, and items that fly from one point to another. Points are in world units.
class Overlay : public Behaviour {
public:
    static inline Overlay* Instance = nullptr;
    static inline std::deque<OverlayStruct> OverlayList;
    static constexpr double Spacing = 0.25;

    Node* GO_OverlayFrom = nullptr; // the root panel "Canvas" once an announcement was shown
    Node* GO_OverlayTo = nullptr;
    double delai = 1; // seconds since the last announcement

    Overlay();
    ~Overlay() override;

    // Queued only while the table is not catching up (DataManager::isLastEvent).
    static void Show(const std::string& Message, int TextColor, int TypeOverlay, int TypeAnimation,
                     int fontSize, int Delay, float JumpHeight, bool isRelatifPosition, float X, float Y);
    // Logged and always queued: a red message rising over the screen.
    static void Error(const std::string& Message);

    void Update(double dt) override;
    void OverlayText(const OverlayStruct& o);
    void FlottingText(const std::string& Message, int TextColor, Vec3 from, Vec3 to, int fontSize, int Delay);
    // particles: a template (kept by the caller) copied at the end point on arrival; none when null.
    void FlottingImage(const std::string& image, int Delay, const Node* particles, Vec3 from, Vec3 to);
    void FlottingGO(const Node* templ, const Node* particles, int ParticleSound, Vec3 from, Vec3 to,
                    int Delay);
    // Repetition copies of the particle template under parent, each flying to near point (parent units).
    void AnimateParticles(Node* parent, const Node* particles, Vec3 point, int Delay, int Repetition);
    void OLog(const std::string& Message, int color);

private:
    Node* Canvas();
    Node* Place(std::unique_ptr<Node> item, Vec3 from);
};

} // namespace kerno
