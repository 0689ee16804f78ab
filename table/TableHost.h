#pragma once

#include "ui/Geometry.h"

#include <functional>
#include <string>

namespace kerno {

class Node;

// What the seats, cards, bid panel and play handlers ask of the table controller (GameManager derives
// from it). Every operation has a plain default so that the pieces run without a controller in tests;
// the controller plugs in the score display, the seat bubbles, the panel animation, the turn timer and
// the floating texts.
class TableHost {
public:
    virtual ~TableHost() = default;

    // Room id of the joined room (0 in single mode).
    virtual int RoomId() { return 0; }
    // Stores the hand and trick numbers and shows them.
    virtual void setHandTrickNo(int /*handNo*/, int /*trickNo*/) {}
    // Refills the four score labels from a scores text.
    virtual void ShowScoresText(const std::string& /*x*/) {}
    virtual void HideScoresPanel() {}
    virtual void HideLeaveDialog() {}
    virtual void ShowStartGamePanel() {}
    // Text in the speech bubble of seat index 0–3 for some seconds.
    virtual void ShowPlayerMsg(int /*seatIndex*/, const std::string& /*text*/, double /*seconds*/) {}
    // A short hint to the local player about his cards, shown above his hand for a moment.
    virtual void ShowHint(const std::string& /*text*/) {}
    // Score label of seat index 0–3 (target of the floating points); null when the scene has none.
    virtual Node* ScoreLabel(int /*seatIndex*/) { return nullptr; }
    // Tricks taken in the hand and bid of seat index 0–3, as the score label shows them.
    virtual int ScoreBid(int /*seatIndex*/) { return 0; }
    virtual int BidOf(int /*seatIndex*/) { return -1; }
    // Tells the table who won the bidding and with what (after the scores text of the bid end).
    virtual void AnnounceBidWinner() {}
    // The local player plays himself ("Auto" off).
    virtual bool LocalPlaysHimself() { return true; }

    // Show or hide a panel with the panel animation; by default it is switched at once.
    virtual void ShowPanel(Node* panel, bool show);
    // Start (seconds > 0) or reset (seconds <= 0) the turn timer carried by a timer element.
    virtual void SetTimer(Node* /*timer*/, double /*seconds*/) {}
    // Floating text from one world point to another (colour number of the overlay palette).
    virtual void FlottingText(const std::string& /*text*/, int /*color*/, Vec3 /*from*/, Vec3 /*to*/,
                              int /*fontSize*/, int /*delay*/) {}
    // A flying copy of a template (emoji) with a particle template, from one world point to another.
    virtual void FlottingGO(const Node* /*templ*/, const Node* /*particles*/, int /*particleSound*/,
                            Vec3 /*from*/, Vec3 /*to*/, int /*delay*/) {}

    // Plays sound effect n through the scene's sound manager (its length in seconds, 0 without one).
    static float Sound(int n);
    // The table's own random draws (card tilts, staggered arrivals, colours): min <= n < max. Kept
    // apart from the rules engine's generator so that the look of the table never changes the game.
    static int Random(int min, int max);
    static void SeedRandom(unsigned seed);
    // Makes the element a button calling `f` when clicked (nothing for a missing element).
    static void OnClick(Node* n, std::function<void()> f);
};

} // namespace kerno
