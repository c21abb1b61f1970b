/*
 * Checks the privacy text a scene shows for different settings files, from the JSON on disk to the
 * words in a Text component. startWith writes, loads and installs the settings, and shownText then
 * builds a scene and reads the text back, so they have to run in that order. The installed
 * settings are shared by the whole process, which is why the fixture puts the defaults back after
 * each case.
 */
#include "game/startup/PrivacyContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/CameraTimerStartupTypes.h"
#include "services/ServiceSettings.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each case installs what the runner would install from a services.json in
// the player's folder, then puts a PrivacyContent into a scene.
struct PrivacyFixture : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        Log::clear();
        folder = fs::temp_directory_path() /
                 ("haulage-privacy-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        ServiceSettings::install(ServiceSettings{});
        fs::remove_all(folder);
        Log::setEcho(true);
    }
    // Loads the folder's settings file the way start-up does: a file that
    // cannot be used leaves the settings installed before.
    void startWith(const std::string* fileText) {
        // Back to the defaults first: when loadFile throws, the second install is skipped, and the
        // values of the previous case would otherwise stay.
        ServiceSettings::install(ServiceSettings{});
        const std::string file = ServiceSettings::fileIn(folder.string());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // loadFile reads it. A null text writes nothing and deletes nothing, which is why the case
        // without a file comes first in its table.
        if (fileText) std::ofstream(file) << *fileText;
        try {
            ServiceSettings::install(ServiceSettings::loadFile(file));
        } catch (const ConfigError&) {
        }
    }
    std::string shownText() {
        World w;
        w.makeCurrent();
        w.sceneList().addBuilder("agreement", [](World& world) {
            GameObject& o = world.createObject("privacy");
            Text& t = o.addComponent<Text>();
            o.addComponent<PrivacyContent>().c_txt = &t;
        });
        w.loadSceneNow(0);
        // No tick is run, so the text must be set by the load itself; it is returned as a copy
        // because the World ends here.
        return w.findAnyByName("privacy")->getComponent<Text>()->text;
    }
};

TEST_F(PrivacyFixture, TheTextNamesTheConfiguredOperatorAndContact) {
    const std::string file = R"({"privacyOperator": "星河运输有限公司", "privacyContact": "help@xinghe.example"})";
    startWith(&file);
    const std::string text = shownText();
    EXPECT_TRUE(has(text, "本游戏由 星河运输有限公司（以下简称“我们”）开发和运营。"));
    EXPECT_TRUE(has(text, "联系我们：help@xinghe.example\n"));
    EXPECT_FALSE(has(text, ServiceSettings::kDefaultPrivacyOperator));
    EXPECT_FALSE(has(text, ServiceSettings::kDefaultPrivacyContact));
    EXPECT_FALSE(has(text, "{operator}"));
    EXPECT_FALSE(has(text, "{contact}"));
    // The agreement panel shows the same words.
    EXPECT_EQ(PrivacyContent::text(), text);
    EXPECT_EQ(PrivacyContent::str, text);
}

TEST_F(PrivacyFixture, AMissingOrUnusableFileKeepsTheDefaults) {
    const std::string broken = R"({"privacyOperator": "星河)";
    const std::string wrongKind = R"({"privacyOperator": 42, "privacyContact": ["a@b"]})";
    const std::string empty = R"({"privacyOperator": "", "privacyContact": ""})";
    // The doubled backslashes put JSON escapes in the file, so it parses, and the line feed and
    // zero character appear only in the decoded values.
    const std::string control = "{\"privacyOperator\": \"Evil\\nCorp\", \"privacyContact\": \"a\\u0000b\"}";
    const std::string tooLong = "{\"privacyOperator\": \"" + std::string(ServiceSettings::kMaxPrivacyValue + 1, 'x') +
                                "\", \"privacyContact\": \"" + std::string(ServiceSettings::kMaxPrivacyValue + 1, 'y') +
                                "\"}";
    struct Case {
        const char* what;
        const std::string* file;
        // True when the log should name both keys. With no file or no valid JSON there are no
        // single values to refuse, so no such line is expected.
        bool logged;
    } cases[] = {
        {"no file", nullptr, false},    {"not JSON", &broken, false},           {"wrong kinds", &wrongKind, true},
        {"empty values", &empty, true}, {"control characters", &control, true}, {"too long", &tooLong, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        startWith(c.file);
        const std::string text = shownText();
        EXPECT_TRUE(has(text, std::string("本游戏由 ") + ServiceSettings::kDefaultPrivacyOperator + "（"));
        EXPECT_TRUE(has(text, std::string("联系我们：") + ServiceSettings::kDefaultPrivacyContact + "\n"));
        bool operatorLine = false, contactLine = false;
        for (const auto& l : Log::lines()) {
            operatorLine |= has(l.text, "\"privacyOperator\"") && has(l.text, "services.json");
            contactLine |= has(l.text, "\"privacyContact\"") && has(l.text, "services.json");
        }
        EXPECT_EQ(operatorLine, c.logged);
        EXPECT_EQ(contactLine, c.logged);
    }
}

TEST(PrivacyText, ValuesGoInAsPlainText) {
    // Braces, percent signs and the marks themselves come out as written.
    const std::string text = PrivacyContent::policyText("%s%n {contact} 公司", "{operator}%d@x.example");
    // Each value contains the other's mark, so filling the marks one after the other over the
    // whole text would also replace a mark that came in with a value.
    EXPECT_TRUE(has(text, "本游戏由 %s%n {contact} 公司（以下简称"));
    EXPECT_TRUE(has(text, "联系我们：{operator}%d@x.example\n"));
    const std::string plain = PrivacyContent::policyText("A", "B");
    // plain holds the one-byte values A and B; taking those 2 bytes off and adding the bytes of
    // both long values gives the expected size, so a mark filled twice or a shortened value would
    // show.
    EXPECT_EQ(text.size(), plain.size() - 2 + std::string("%s%n {contact} 公司{operator}%d@x.example").size());
}

}  // namespace
}  // namespace hl
