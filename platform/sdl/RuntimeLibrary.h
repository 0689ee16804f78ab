#pragma once

#include "base/Log.h"

#include <SDL.h>
#include <string>

namespace kerno {

// Libraries opened at run time rather than linked, so that their loading does not delay the first frame.
class RuntimeLibrary {
public:
    // Points slot at the named function of an opened library; false, logged under `what`, when it is missing.
    template <class F> static bool Bind(void* object, F& slot, const char* name, const char* what) {
        slot = reinterpret_cast<F>(SDL_LoadFunction(object, name));
        if (!slot) Log::w(std::string(what) + ": no function " + name, 5);
        return slot != nullptr;
    }
};

} // namespace kerno
