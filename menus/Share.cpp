#include "menus/Share.h"

#include "base/Log.h"
#include "profile/MenuText.h"
#include "ui/Node.h"

namespace kerno {

void Share::Start() {
    title = MenuText::Tr("SHARE1", "Kerno");
    Suject = MenuText::Tr("SHARE2", "Card games with friends");
    content = MenuText::Tr("SHARE3", "Play 400, Tarneeb, Leekha and UNO with me!");
    // Only Android has the share sheet this button opens.
    if (node) node->active = false;
}

bool Share::ShareText() {
    Log::w("La fonction de partage n'est pas prise en charge sur cette plateforme.", 5);
    return false;
}

} // namespace kerno
