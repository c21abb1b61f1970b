// The service settings file sits in the player's data folder, where anything
// may end up. Read as the game reads it (JSON, then the keys), it gives
// settings within their ranges (a bad value logged, its default kept), or a
// ConfigError when the file is no object at all; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "services/ServiceSettings.h"

// Bad values are logged; the log is kept quiet so the run is about the reading.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hl::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    try {
        hl::ServiceSettings s = hl::ServiceSettings::fromJson(j, "services.json");
        // The advert card's length is what the file may never push out of range.
        if (!(s.advertSeconds > 0 && s.advertSeconds <= 60)) std::abort();
    } catch (const hl::ConfigError&) {
    }
    return 0;
}
