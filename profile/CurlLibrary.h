#pragma once

#include <curl/curl.h>

namespace kerno {

// libcurl, opened at run time on the first geolocation lookup rather than linked: its TLS and
// protocol libraries (over twenty) would otherwise be loaded before the first frame of every start.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // The library, opened on first use; nullptr (logged once) when it or one of its functions is missing.
    static const CurlLibrary* Get();
};

} // namespace kerno
