#include "services/ServiceSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ConfigError.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("haulage-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string write(const std::string& text) {
        std::string file = ServiceSettings::fileIn(path.string());
        std::ofstream(file) << text;
        return file;
    }
};

TEST(ServiceSettings, EveryKeyIsRead) {
    auto s = ServiceSettings::fromJson(nlohmann::json::parse(R"({
        "signedIn": true, "userName": "Rosa", "signInSucceeds": true,
        "moreGamesUrl": "https://a", "privacyPolicyUrl": "https://b", "customerServiceUrl": "https://c",
        "advertsAvailable": false, "advertSeconds": 2.5, "logCanvas": true,
        "privacyOperator": "Rosa 运输", "privacyContact": "rosa@example.org" })"));
    EXPECT_TRUE(s.signedIn);
    EXPECT_EQ(s.userName, "Rosa");
    EXPECT_TRUE(s.signInSucceeds);
    EXPECT_EQ(s.moreGamesUrl, "https://a");
    EXPECT_EQ(s.privacyPolicyUrl, "https://b");
    EXPECT_EQ(s.customerServiceUrl, "https://c");
    EXPECT_FALSE(s.advertsAvailable);
    EXPECT_FLOAT_EQ(s.advertSeconds, 2.5f);
    EXPECT_TRUE(s.logCanvas);
    EXPECT_EQ(s.privacyOperator, "Rosa 运输");
    EXPECT_EQ(s.privacyContact, "rosa@example.org");
}

TEST(ServiceSettings, BadValuesAreErrorsNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"signedIn": 1})", "signedIn"},
        {R"({"userName": 7})", "userName"},
        {R"({"advertSeconds": 0})", "advertSeconds"},
        {R"({"advertSeconds": -3})", "advertSeconds"},
        {R"({"advertSeconds": 1e-90})", "advertSeconds"},  // above 0, but 0 once kept as a float
        {R"({"advertSeconds": 600})", "advertSeconds"},
        {R"({"advertSeconds": "5"})", "advertSeconds"},
        {R"({"signedin": true})", "signedin"},  // a typo is not silently ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ServiceSettings::fromJson(nlohmann::json::parse(c.json), "my.json");
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("my.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ServiceSettings::fromJson(nlohmann::json::array()), ConfigError);
}

TEST(ServiceSettings, FilesLoadWithSafeDefaultsWhenAbsent) {
    TempFolder dir;
    ServiceSettings absent = ServiceSettings::loadFile(ServiceSettings::fileIn(dir.path.string()));
    EXPECT_FALSE(absent.signedIn);
    EXPECT_EQ(absent.userName, "");
    EXPECT_FALSE(absent.signInSucceeds);
    EXPECT_EQ(absent.privacyPolicyUrl, "");

    ServiceSettings read = ServiceSettings::loadFile(dir.write(R"({"userName": "Rosa"})"));
    EXPECT_EQ(read.userName, "Rosa");

    std::string broken = dir.write("{\"userName\": ");
    try {
        ServiceSettings::loadFile(broken);
        ADD_FAILURE() << "a broken file was accepted";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(broken), std::string::npos) << e.what();
    }
    EXPECT_THROW(ServiceSettings::loadFile(dir.path.string()), ConfigError);
    EXPECT_EQ(ServiceSettings::fileIn("data/"), "data/services.json");
}

}  // namespace
}  // namespace hl
