#pragma once
// The player's service settings: the local sign-in identity, the links of the
// service pages and how house adverts run. Read once at start-up from a JSON
// file in the player's data folder (or a file the runner names):
//
//   auto s = hl::ServiceSettings::loadFile(hl::ServiceSettings::fileIn(folder));
//   hl::ServiceSettings::install(s);   // systems created from now on use it
//
// Keys (all optional; an unknown key is logged, so a typo is reported
// instead of silently ignored):
//   "signedIn"          bool    false  the player starts signed in
//   "userName"          string  ""     the name the sign-in service reports
//   "signInSucceeds"    bool    false  whether a sign-in request succeeds
//   "moreGamesUrl"      string  ""     link of the more-games page
//   "privacyPolicyUrl"  string  ""     link of the privacy-policy page
//   "customerServiceUrl" string ""     link of the customer-service page
//   "advertsAvailable"  bool    true   house adverts can be shown
//   "advertSeconds"     number  5      how long an advert card runs (0 < s <= 60)
//   "logCanvas"         bool    false  the service layer's log canvas starts on
//   "privacyOperator"   string  (studio) who runs the game, as the privacy text names it
//   "privacyContact"    string  (address) where the privacy text sends questions
// The defaults are safe: signed out, no name, no page links (opening one is
// logged and refused). Nothing in here is ever sent anywhere.
//
// The file sits where anything may end up, so a bad value does not stop the
// game: a value of the wrong kind or out of range is logged with the file
// and the key, and the default stays. The two privacy values go into a legal
// text the player reads, so they are held to more: one that is not a string,
// is empty, longer than kMaxPrivacyValue bytes or holds control characters is
// refused the same way.
#include <nlohmann/json.hpp>
#include <string>

namespace hl {

struct ServiceSettings {
    bool signedIn = false;
    std::string userName;
    bool signInSucceeds = false;
    std::string moreGamesUrl;
    std::string privacyPolicyUrl;
    std::string customerServiceUrl;
    bool advertsAvailable = true;
    float advertSeconds = 5.0f;
    bool logCanvas = false;
    std::string privacyOperator = kDefaultPrivacyOperator;
    std::string privacyContact = kDefaultPrivacyContact;

    static constexpr const char* kDefaultPrivacyOperator = "Haulage 工作室";
    static constexpr const char* kDefaultPrivacyContact = "privacy@haulage.example";
    static constexpr size_t kMaxPrivacyValue = 200;

    static constexpr const char* kFileName = "services.json";

    // Reads the keys above; a bad value or an unknown key is logged naming
    // the source and the key (see above). Throws ConfigError only when `j` is
    // not an object at all.
    static ServiceSettings fromJson(const nlohmann::json& j, const std::string& source = "settings");
    // A missing file gives the defaults (a first launch has none); one that
    // is not a regular file (a folder, a FIFO: never opened to wait on),
    // cannot be read or is not JSON throws ConfigError naming it.
    static ServiceSettings loadFile(const std::string& path);
    // The settings file inside a data folder.
    static std::string fileIn(const std::string& folder);

    // The settings newly created service systems start from (process-wide,
    // set by the runner at start-up; the defaults until then).
    static void install(const ServiceSettings& s);
    static const ServiceSettings& installed();
};

}  // namespace hl
