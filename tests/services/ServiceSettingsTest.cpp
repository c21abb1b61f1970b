/*
 * Checks how service settings are read, from JSON values in memory and from files on disk. A bad
 * or unknown key is logged and leaves its default in place, while a document or path that cannot
 * be used as a whole throws ConfigError. An absent file is no error and gives the defaults. The
 * file cases work in a TempFolder that is emptied before use and removed afterwards.
 */
#include "services/ServiceSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// A scratch folder for one test. It takes its name from the running test, so it must be created
// inside a test body, where current_test_info() is not null.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               ("haulage-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a leftover settings
        // file would spoil the absent-file case.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // Writes to the name fileIn() gives, so each call replaces the text of the one before.
    std::string write(const std::string& text) {
        std::string file = ServiceSettings::fileIn(path.string());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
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

// One bad value costs nothing but itself: it is logged with the file and the
// key, its default stays, and every other key of the file is still read.
TEST(ServiceSettings, BadValuesAreLoggedNamingFileAndKeyAndKeepTheirDefaults) {
    // Compared against a default object and not literals, so a changed default does not break the
    // test.
    const ServiceSettings defaults;
    struct Case {
        const char* value;  // beside a good "customerServiceUrl"
        const char* key;
    } cases[] = {
        {R"("signedIn": 1)", "signedIn"},
        {R"("signInSucceeds": "yes")", "signInSucceeds"},
        {R"("userName": 7)", "userName"},
        {R"("moreGamesUrl": null)", "moreGamesUrl"},
        {R"("advertsAvailable": [])", "advertsAvailable"},
        {R"("advertSeconds": 0)", "advertSeconds"},
        {R"("advertSeconds": -3)", "advertSeconds"},
        {R"("advertSeconds": 1e-90)", "advertSeconds"},  // above 0, but 0 once kept as a float
        {R"("advertSeconds": 600)", "advertSeconds"},
        {R"("advertSeconds": "5")", "advertSeconds"},
        {R"("advertSeconds": 1e308)", "advertSeconds"},
        {R"("logCanvas": {"on": true})", "logCanvas"},
        {R"("signedin": true)", "signedin"},  // a typo is not silently ignored
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        size_t mark = Log::mark();
        ServiceSettings s;
        ASSERT_NO_THROW(s = ServiceSettings::fromJson(nlohmann::json::parse(std::string("{") + c.value +
                                                                            R"(, "customerServiceUrl": "https://c"})"),
                                                      "my.json"));
        // The key is matched with its quotes, as in my.json: "signedIn", directly after the source
        // name passed to fromJson.
        EXPECT_TRUE(Log::containsSince(mark, std::string("my.json: \"") + c.key + "\"")) << "not logged";
        EXPECT_EQ(s.customerServiceUrl, "https://c");
        EXPECT_EQ(s.userName, defaults.userName);
        EXPECT_EQ(s.signedIn, defaults.signedIn);
        EXPECT_EQ(s.signInSucceeds, defaults.signInSucceeds);
        EXPECT_EQ(s.moreGamesUrl, defaults.moreGamesUrl);
        EXPECT_EQ(s.advertsAvailable, defaults.advertsAvailable);
        EXPECT_FLOAT_EQ(s.advertSeconds, defaults.advertSeconds);
        EXPECT_EQ(s.logCanvas, defaults.logCanvas);
    }
    // The echo setting belongs to Log and not to this test, so it is switched on again for those
    // that follow.
    Log::setEcho(true);
    // With an array there are no keys to fall back on one by one, so the whole document is
    // rejected.
    EXPECT_THROW(ServiceSettings::fromJson(nlohmann::json::array()), ConfigError);
}

TEST(ServiceSettings, FilesLoadWithSafeDefaultsWhenAbsent) {
    TempFolder dir;
    // The folder has just been created empty, so this path names no file.
    ServiceSettings absent = ServiceSettings::loadFile(ServiceSettings::fileIn(dir.path.string()));
    EXPECT_FALSE(absent.signedIn);
    EXPECT_EQ(absent.userName, "");
    EXPECT_FALSE(absent.signInSucceeds);
    EXPECT_EQ(absent.privacyPolicyUrl, "");

    ServiceSettings read = ServiceSettings::loadFile(dir.write(R"({"userName": "Rosa"})"));
    EXPECT_EQ(read.userName, "Rosa");

    // Cut off after the colon, so it is not valid JSON. It overwrites the good file from the step
    // above.
    std::string broken = dir.write("{\"userName\": ");
    // Caught by hand and not with EXPECT_THROW, because the message must also name the file.
    try {
        ServiceSettings::loadFile(broken);
        ADD_FAILURE() << "a broken file was accepted";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(broken), std::string::npos) << e.what();
    }
    // The folder itself is passed: it exists, so it does not count as absent, but it is not a file
    // to read.
    EXPECT_THROW(ServiceSettings::loadFile(dir.path.string()), ConfigError);

    // Something that is not a regular file is refused at once, never opened
    // to wait on (a FIFO would block the start for ever).
    std::string fifo = (dir.path / "fifo.json").string();
    // Must succeed before going on: if the FIFO were missing, loadFile would take the path as
    // absent and return defaults.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        ServiceSettings::loadFile(fifo);
        ADD_FAILURE() << "a FIFO was read";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(fifo), std::string::npos) << e.what();
        // The file name has "fifo" in lower case, so the capitals have to come from the
        // description of what was found.
        EXPECT_NE(std::string(e.what()).find("FIFO"), std::string::npos) << e.what();
    }
    // A folder that already ends in a slash does not get a second one.
    EXPECT_EQ(ServiceSettings::fileIn("data/"), "data/services.json");
}

}  // namespace
}  // namespace hl
