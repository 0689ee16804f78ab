#pragma once

#include <array>
#include <string>
#include <vector>

namespace kerno {

// The image catalogue of the table: card faces, backs, glow frames and trump icons, as image names
// the renderer resolves ("cards/1C", "backs/Back2", …).
class Ref {
public:
    static inline Ref* Instance = nullptr;

    std::vector<std::string> ListCardImage;   // 52 faces in code-table order
    std::vector<std::string> ListCardUno;     // Uno faces in Uno code-table order, then "WC", "WF"
    std::vector<std::string> ListCardVide;    // backs
    std::vector<std::string> ListCardVideUno; // Uno backs
    std::vector<std::string> ListCardGlow;    // 0 best-card glow … 4 selection glow
    std::array<std::string, 4> TarneebG;      // trump icons "C", "P", "K", other
    int indexCardVide = 0;

    // Fills the lists from the shipped images and picks the back for the game type.
    explicit Ref(int typeGame);
    ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Face of the card with this index in its game's code table; "" out of range.
    std::string GetCardImage(int order) const;
    std::string GetCardVide() const;
    std::string GetCardGlow(int i) const;
    std::string GetTarneebG(const std::string& letter) const;
    // Face by card code ("WC" and "WF" included); "" for an unknown code.
    std::string GetCardImageByCode(const std::string& code) const;

private:
    int typeGame;
};

} // namespace kerno
