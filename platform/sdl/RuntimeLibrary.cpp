/*
 * Opens a shared library through SDL, finds functions in it by name and unloads it; error is set
 * only when Open returns null.
 */
#include "platform/RuntimeLibrary.h"

#include <SDL.h>

namespace kerno {

void* RuntimeLibrary::Open(const char* file, std::string& error) {
    void* object = SDL_LoadObject(file);
    if (!object) error = SDL_GetError();
    return object;
}

void RuntimeLibrary::Close(void* object) {
    SDL_UnloadObject(object);
}

void* RuntimeLibrary::Function(void* object, const char* name) {
    return SDL_LoadFunction(object, name);
}

} // namespace kerno
