#pragma once

#include "base/Log.h"

#include <SDL.h>
#include <algorithm>
#include <initializer_list>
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
    // Whether every function was found (each one looked up, so the log names all that are missing);
    // otherwise the library is closed again.
    static bool AllBound(void* object, std::initializer_list<bool> found) {
        if (std::all_of(found.begin(), found.end(), [](bool f) { return f; })) return true;
        SDL_UnloadObject(object);
        return false;
    }
};

} // namespace kerno
