// The country of a new profile, from the IP geolocation service.
#include "base/Config.h"
#include "base/Log.h"
#include "profile/CurlLibrary.h"
#include "profile/ProfileManager.h"
#include "protocol/Json.h"

namespace kerno {

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    if (body->size() > 64 * 1024) return 0; // an answer this long is not the service's
    body->append(data, size * count);
    return size * count;
}

} // namespace

std::optional<GEO> ProfileManager::FetchLocation(std::string url, long timeoutMs) {
    // The service places the caller; the device's own address only goes to the log.
    const CurlLibrary* http = CurlLibrary::Get();
    CURL* curl = http ? http->easy_init() : nullptr;
    if (!curl) {
        Log::w("GetLocationFromIP: no HTTP client", 5);
        return std::nullopt;
    }
    std::string body;
    curl_slist* headers = http->slist_append(nullptr, "Content-Type: application/json");
    http->easy_setopt(curl, CURLOPT_URL, url.c_str());
    http->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    http->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    http->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    http->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    http->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    http->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    http->easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    http->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode result = http->easy_perform(curl);
    http->slist_free_all(headers);
    http->easy_cleanup(curl);
    if (result != CURLE_OK) {
        Log::w("GetLocationFromIP failed: " + std::string(http->easy_strerror(result)), 4);
        return std::nullopt;
    }
    std::optional<GEO> geo = Json::JsonToGEO(body);
    // The record has defaults of its own: only an answer that names a country counts.
    if (!geo || geo->country_code.empty() || body.find("\"country_code\"") == std::string::npos) {
        Log::w("GetLocationFromIP: unreadable answer", 4);
        return std::nullopt;
    }
    return geo;
}

void ProfileManager::ApplyLocation(const GEO& geo, const std::string& address) {
    PlayerData& p = player.profile;
    p.PlayerCountryCode = geo.country_code;
    p.PlayerCountry = geo.country;
    p.PlayerCity = geo.city;
    Log::w("IP: " + address + " - Country: " + p.PlayerCountryCode + " - " + p.PlayerCountry +
               " - City: " + p.PlayerCity,
           1);
}

bool ProfileManager::GetLocationFromIP(const std::string& address) {
    std::optional<GEO> geo =
        FetchLocation(Config::GetString("GeoLocationUrl", GeoLocationUrl), GeoLocationTimeoutMs);
    if (geo) ApplyLocation(*geo, address);
    return geo.has_value();
}

} // namespace kerno
