/*
 * Builds the lists of image names once, in the constructor, and answers lookups from them. Whether
 * the game is Uno decides which face and back lists are read, and the back drawn at construction
 * stays the same for the object's life unless indexCardVide is changed.
 */
#include "table/Ref.h"

#include "rules/CardGameRules52.h"
#include "table/TableHost.h"

namespace kerno {

namespace {}

Ref::Ref(int typeGame) : typeGame(typeGame) {
    Instance = this;
    for (const auto& code : CardGameRules52::cardCod) ListCardImage.push_back("cards/" + code);
    for (const auto& code : CardGameRules52::cardCodUno) ListCardUno.push_back("uno/" + code);
    // Appended after the code table, so the indexes of the other Uno faces still match that table.
    ListCardUno.push_back("uno/WC");
    ListCardUno.push_back("uno/WF");
    for (int i = 1; i <= 3; ++i) {
        ListCardVide.push_back("backs/Back" + std::to_string(i));
        ListCardVideUno.push_back("backs/UnoBack" + std::to_string(i));
    }
    for (int i = 0; i <= 4; ++i) ListCardGlow.push_back("glows/Glow" + std::to_string(i));
    TarneebG = {"trumps/C", "trumps/P", "trumps/K", "trumps/T"};
    const auto& backs = typeGame == GameType::Uno ? ListCardVideUno : ListCardVide;
    // The back lists must be filled before this draw, which takes its upper bound from their size.
    indexCardVide = TableHost::Random(0, static_cast<int>(backs.size()) - 1);
}

Ref::~Ref() {
    // A newer Ref may have registered itself meanwhile; its registration must survive this one's
    // end.
    if (Instance == this) Instance = nullptr;
}

std::string Ref::GetCardImage(int order) const {
    const auto& faces = typeGame == GameType::Uno ? ListCardUno : ListCardImage;
    return order >= 0 && order < static_cast<int>(faces.size()) ? faces[order] : "";
}

std::string Ref::GetCardImageByCode(const std::string& code) const {
    if (code.empty()) return "";
    const auto& faces = typeGame == GameType::Uno ? ListCardUno : ListCardImage;
    const std::string folder = typeGame == GameType::Uno ? "uno/" : "cards/";
    // Compares whole image names, so the code "1C" matches "cards/1C" only.
    for (const auto& face : faces)
        if (face == folder + code) return face;
    return "";
}

std::string Ref::GetCardVide() const {
    const auto& backs = typeGame == GameType::Uno ? ListCardVideUno : ListCardVide;
    return indexCardVide >= 0 && indexCardVide < static_cast<int>(backs.size()) ? backs[indexCardVide] : "";
}

std::string Ref::GetCardGlow(int i) const {
    return i >= 0 && i < static_cast<int>(ListCardGlow.size()) ? ListCardGlow[i] : "";
}

std::string Ref::GetTarneebG(const std::string& letter) const {
    if (letter == "C") return TarneebG[0];
    if (letter == "P") return TarneebG[1];
    if (letter == "K") return TarneebG[2];
    return TarneebG[3];
}

} // namespace kerno
