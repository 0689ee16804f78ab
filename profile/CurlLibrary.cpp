/*
 * Opens libcurl at run time and fills one table of function pointers. Get runs Load on its first
 * call and keeps the result, a failure included, so callers must handle nullptr and no later call
 * tries again.
 */
#include "profile/CurlLibrary.h"

#include "base/Log.h"
#include "platform/RuntimeLibrary.h"

#include <string>

namespace kerno {

namespace {

template <class F> bool Bind(void* object, F& slot, const char* name) {
    return RuntimeLibrary::Bind(object, slot, name, "HTTP: libcurl");
}

CurlLibrary* Load() {
    static CurlLibrary curl;
    std::string error;
    void* object = RuntimeLibrary::Open("libcurl.so.4", error);
    if (!object) {
        Log::w("HTTP: libcurl not found: " + error, 5);
        return nullptr;
    }
    // The list is built before AllBound is called, so every function is tried even after one has
    // failed.
    if (RuntimeLibrary::AllBound(object, {Bind(object, curl.easy_init, "curl_easy_init"),
                                          Bind(object, curl.easy_setopt, "curl_easy_setopt"),
                                          Bind(object, curl.easy_perform, "curl_easy_perform"),
                                          Bind(object, curl.easy_cleanup, "curl_easy_cleanup"),
                                          Bind(object, curl.easy_strerror, "curl_easy_strerror"),
                                          Bind(object, curl.slist_append, "curl_slist_append"),
                                          Bind(object, curl.slist_free_all, "curl_slist_free_all")}))
        return &curl;
    return nullptr;
}

} // namespace

const CurlLibrary* CurlLibrary::Get() {
    // A static local is initialised once, even when several threads arrive together.
    static const CurlLibrary* loaded = Load();
    return loaded;
}

} // namespace kerno
