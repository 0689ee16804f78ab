#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerno {

class GameManager;
class MessageStruct;
class SceneRegistry;

// The table in single mode from the command line: game names, and the play told as text lines.
class SingleTable {
public:
    // "400", "tarneeb", "leekha", "leekha-jd", "leekha-spot", "leekha-pip", "uno" (any case, "-"
    // optional) or 0–6; nothing for another name.
    static std::optional<int> GameCode(std::string_view name);
    // Registers the "Game" scene and lets the profile layer switch scenes through the registry.
    static void Register(SceneRegistry& registry);
    // Single mode with that game, the first scene "Game"; false (with a message) for an unknown game.
    static bool Open(std::string_view game, std::string& firstScene);
    // One line telling what the message shows at the table, or "" for messages not worth a line.
    static std::string Describe(const MessageStruct& m, const GameManager& table);
    // A card as a player reads it: "10♥", "Q♠", "blue skip", "wild +4".
    static std::string ReadableCard(const std::string& code, int game);
    // The suit sign of a suit letter (C hearts, P spades, K diamonds, T clubs).
    static std::string Suit(char letter);
};

} // namespace kerno
