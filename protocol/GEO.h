#pragma once

#include <string>

namespace kerno {

// Where the IP geolocation service places this device.
class GEO {
public:
    std::string country_code = "FR";
    std::string country = "France";
    std::string city;
};

} // namespace kerno
