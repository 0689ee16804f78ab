// Files dropped on the desktop window become the own photo.
#include "app/MenuScenes.h"
#include "menus/MenuManager.h"

#include <SDL.h>

namespace kerno {

namespace {

int OnEvent(void*, SDL_Event* e) {
    if (e->type == SDL_DROPFILE && e->drop.file) {
        MenuManager::pendingPhoto = e->drop.file; // copied: the event keeps its own
    }
    return 0;
}

} // namespace

void MenuScenes::WatchDroppedFiles() {
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_AddEventWatch(OnEvent, nullptr);
}

} // namespace kerno
