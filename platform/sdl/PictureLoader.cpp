/*
 * Decodes pictures on worker threads into futures that HandTo later passes to the renderer, or
 * that the destructor frees.
 */
#include "platform/sdl/PictureLoader.h"

#include "platform/PictureFiles.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <algorithm>

namespace kerno {

PictureLoader::PictureLoader(const std::filesystem::path& root, std::vector<std::string> names) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); // here, not racing in the workers
    std::sort(names.begin(), names.end());
    // Sorting brings duplicates together, so each name is decoded once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (std::string& name : names)
        if (std::filesystem::path file = PictureFiles::Find(root, name); !file.empty())
            work.push_back(
                {std::move(name), std::async(std::launch::async, [file] { return IMG_Load(file.c_str()); })});
}

// get() empties a future, so pictures already handed over are skipped here; for the others this
// waits for the worker.
PictureLoader::~PictureLoader() {
    for (Picture& p : work)
        if (p.surface.valid())
            if (SDL_Surface* s = p.surface.get()) SDL_FreeSurface(s);
}

void PictureLoader::HandTo(SdlRenderer& renderer) {
    for (Picture& p : work)
        if (p.surface.valid())
            if (SDL_Surface* s = p.surface.get()) renderer.AdoptPicture(p.name, s);
}

} // namespace kerno
