#pragma once

#include "base/Log.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace kerno {

// Libraries opened at run time rather than linked, so that their loading does not delay the first frame.
class RuntimeLibrary {
public:
    // The opened library; nullptr when it cannot be opened, with the reason in error.
    static void* Open(const char* file, std::string& error);
    static void Close(void* object);
    static void* Function(void* object, const char* name);

    // Points slot at the named function of an opened library; false, logged under `what`, when it is missing.
    template <class F> static bool Bind(void* object, F& slot, const char* name, const char* what) {
        slot = reinterpret_cast<F>(Function(object, name));
        if (!slot) Log::w(std::string(what) + ": no function " + name, 5);
        return slot != nullptr;
    }
    // Whether every function was found (each one looked up, so the log names all that are missing);
    // otherwise the library is closed again.
    static bool AllBound(void* object, std::initializer_list<bool> found) {
        if (std::all_of(found.begin(), found.end(), [](bool f) { return f; })) return true;
        Close(object);
        return false;
    }
};

} // namespace kerno
