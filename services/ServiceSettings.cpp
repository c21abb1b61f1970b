#include "services/ServiceSettings.h"

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace hl {
namespace {

ServiceSettings& installedSettings() {
    static ServiceSettings s;
    return s;
}

// A bad value costs the player nothing: it is logged with the file and the
// key, and the default stays, so one slip in the file cannot stop the game.
void refuse(const std::string& source, const std::string& key, const std::string& why, const std::string& kept) {
    Log::error(source + ": \"" + key + "\" " + why + "; keeping " + kept);
}

void readBool(const nlohmann::json& v, const std::string& source, const std::string& key, bool& out) {
    if (!v.is_boolean()) return refuse(source, key, "must be true or false", out ? "true" : "false");
    out = v.get<bool>();
}

void readString(const nlohmann::json& v, const std::string& source, const std::string& key, std::string& out) {
    if (!v.is_string())
        return refuse(source, key, "must be a string",
                      nlohmann::json(out).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    out = v.get<std::string>();
}

// A value for the privacy text: kept only when it is plain, printable text of
// a sensible length, else logged and the default left in place.
void readPrivacyValue(const nlohmann::json& v, const std::string& source, const std::string& key, std::string& out) {
    auto refuse = [&](const std::string& why) {
        Log::error(source + ": \"" + key + "\" " + why + "; the privacy text keeps \"" + out + "\"");
    };
    if (!v.is_string()) return refuse("must be a string");
    const std::string& text = v.get_ref<const std::string&>();
    if (text.empty()) return refuse("is empty");
    if (text.size() > ServiceSettings::kMaxPrivacyValue)
        return refuse("is longer than " + std::to_string(ServiceSettings::kMaxPrivacyValue) + " bytes");
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return refuse("holds a control character");
    out = text;
}

}  // namespace

ServiceSettings ServiceSettings::fromJson(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) throw ConfigError(source + ": expected an object of settings");
    ServiceSettings s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "signedIn")
            readBool(v, source, k, s.signedIn);
        else if (k == "userName")
            readString(v, source, k, s.userName);
        else if (k == "signInSucceeds")
            readBool(v, source, k, s.signInSucceeds);
        else if (k == "moreGamesUrl")
            readString(v, source, k, s.moreGamesUrl);
        else if (k == "privacyPolicyUrl")
            readString(v, source, k, s.privacyPolicyUrl);
        else if (k == "customerServiceUrl")
            readString(v, source, k, s.customerServiceUrl);
        else if (k == "advertsAvailable")
            readBool(v, source, k, s.advertsAvailable);
        else if (k == "logCanvas")
            readBool(v, source, k, s.logCanvas);
        else if (k == "privacyOperator")
            readPrivacyValue(v, source, k, s.privacyOperator);
        else if (k == "privacyContact")
            readPrivacyValue(v, source, k, s.privacyContact);
        else if (k == "advertSeconds") {
            const std::string kept = nlohmann::json(s.advertSeconds).dump();
            if (!v.is_number()) {
                refuse(source, k, "must be a number of seconds", kept);
                continue;
            }
            double d = v.get<double>();
            // A zero-length card would pay on the spot; an endless one would
            // never let the player back into the game. The range is checked
            // on the value as it is kept: a tiny positive number in the file
            // rounds to a float of 0.
            float seconds = d > 0 && d <= 60 ? static_cast<float>(d) : 0.0f;
            if (!(seconds > 0 && seconds <= 60)) {
                refuse(source, k, "must be more than 0 and at most 60", kept);
                continue;
            }
            s.advertSeconds = seconds;
        } else {
            Log::error(source + ": \"" + k + "\" is not a service setting; ignored");
        }
    }
    return s;
}

ServiceSettings ServiceSettings::loadFile(const std::string& path) {
    RegularFile::Result file = RegularFile::read(path);
    // Absent is normal on a first launch: the safe defaults apply.
    if (file.status == RegularFile::Status::Missing) return ServiceSettings{};
    if (file.status != RegularFile::Status::Read) throw ConfigError(path + ": cannot be read: " + file.reason);
    nlohmann::json j = nlohmann::json::parse(file.text, nullptr, false);
    if (j.is_discarded()) throw ConfigError(path + ": not valid JSON");
    return fromJson(j, path);
}

std::string ServiceSettings::fileIn(const std::string& folder) {
    if (folder.empty()) return kFileName;
    if (folder.back() == '/') return folder + kFileName;
    return folder + "/" + kFileName;
}

void ServiceSettings::install(const ServiceSettings& s) { installedSettings() = s; }
const ServiceSettings& ServiceSettings::installed() { return installedSettings(); }

}  // namespace hl
