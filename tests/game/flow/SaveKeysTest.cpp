// Saved values the game did not write: every key's reader treats a value of
// the wrong kind or outside its range as absent, writes the default back and
// says so once; none of them adds gold or a truck.
#include "game/flow/SaveKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <variant>

#include "../PlayScene.h"
#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Purse.h"

namespace hl::test {
namespace {

using Stored = std::variant<int, std::string>;

void store(const std::string& key, const Stored& v) {
    if (std::holds_alternative<int>(v))
        Prefs::setInt(key, std::get<int>(v));
    else
        Prefs::setString(key, std::get<std::string>(v));
}

int linesSince(size_t mark, const std::string& part) {
    int n = 0;
    const auto& lines = Log::lines();
    const size_t written = Log::mark() - mark;
    for (size_t i = lines.size() - std::min(written, lines.size()); i < lines.size(); ++i)
        if (lines[i].text.find(part) != std::string::npos) ++n;
    return n;
}

struct SaveKeysTable : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::deleteAll();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_F(SaveKeysTable, TamperedValuesReadAsAbsentAndTheDefaultIsWrittenBack) {
    struct Case {
        const char* key;
        Stored stored;
        int reads;
        bool refused;
    };
    const std::string huge = "99999999999999999999";
    const Case cases[] = {
        // The purse: a purse the game cannot read is empty, never the new player's 200.
        {"MyMoney", -1000, 0, true},
        {"MyMoney", INT_MIN, 0, true},
        {"MyMoney", std::string("5000"), 0, true},
        {"MyMoney", std::string("1.5"), 0, true},
        {"MyMoney", huge, 0, true},
        {"MyMoney", 0, 0, false},
        {"MyMoney", INT_MAX, INT_MAX, false},
        // Indices the game uses to pick an object.
        {"SpawnPoint", -1, 0, true},
        {"SpawnPoint", 4, 0, true},
        {"SpawnPoint", INT_MIN, 0, true},
        {"SpawnPoint", std::string("2"), 0, true},
        {"SpawnPoint", 3, 3, false},
        {"ThisTruck", 9, 3, true},
        {"ThisTruck", std::string("abc"), 3, true},
        {"ThisTruck", 0, 0, false},
        {"MapSelected", 4, 2, true},
        {"MapSelected", -7, 2, true},
        {"curLvl", 16, 0, true},
        {"curLvl", INT_MAX, 0, true},
        {"xpPoints", -5, 0, true},
        {"xpPoints", std::string("0.5"), 0, true},
        {"Tutorial", 2, 1, true},
        {"con", -1, 0, true},
        {"FreeMode", 3, 0, true},
        {"FreeMode", 2, 2, false},
        {"Preview", std::string("1"), 0, true},
        {"job12", 2, 0, true},
        {"job12", std::string("1"), 0, true},
        {"job12", 1, 1, false},
        {"DropCount", INT_MIN, 0, true},
        {"SecuredDrop", -3, 0, true},
        {"Secured", 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " holding " +
                     (std::holds_alternative<int>(c.stored) ? std::to_string(std::get<int>(c.stored))
                                                            : "\"" + std::get<std::string>(c.stored) + "\""));
        Prefs::deleteAll();
        store(c.key, c.stored);
        const size_t mark = Log::mark();
        EXPECT_EQ(SaveKeys::readInt(c.key), c.reads);
        EXPECT_EQ(linesSince(mark, std::string("\"") + c.key + "\""), c.refused ? 1 : 0) << "one line per refusal";
        // Sound again: the default is back, as the game's own kind.
        EXPECT_EQ(Prefs::getInt(c.key, -12345), c.reads);
        EXPECT_EQ(Prefs::getString(c.key, "not text"), "not text");
        const size_t again = Log::mark();
        EXPECT_EQ(SaveKeys::readInt(c.key), c.reads);
        EXPECT_EQ(linesSince(again, "save:"), 0) << "nothing more to say on the next read";
    }
}

TEST_F(SaveKeysTable, AbsentKeysReadTheirDefaultAndWriteNothing) {
    struct Case {
        const char* key;
        int reads;
    } cases[] = {{"MyMoney", 200},  {"ThisTruck", 3},  {"MapSelected", 2}, {"Tutorial", 1},
                 {"SpawnPoint", 0}, {"LastTruck", -1}, {"job40", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SaveKeys::readInt(c.key), c.reads) << c.key;
        EXPECT_FALSE(SaveKeys::has(c.key)) << c.key;
        EXPECT_FALSE(Prefs::hasKey(c.key)) << c.key;
    }
    // Rewards add to an absent purse as 0: a reward of N leaves N.
    EXPECT_EQ(Purse::stored(), 0);
}

// The unlock keys count by presence alone, so nothing can be written back;
// a text in one reads as absent (locked) and is said once per run.
TEST_F(SaveKeysTable, AnUnlockKeyHoldingTextLocksAndIsSaidOnce) {
    Prefs::setInt("13", 0);
    EXPECT_TRUE(SaveKeys::has("13")) << "presence alone unlocks, even 0";
    Prefs::setString("14", "yes");
    const size_t mark = Log::mark();
    EXPECT_FALSE(SaveKeys::has("14"));
    EXPECT_FALSE(SaveKeys::has("14"));
    EXPECT_EQ(linesSince(mark, "\"14\""), 1);
    EXPECT_EQ(Prefs::getString("14"), "yes") << "not the game's to delete";
}

TEST_F(SaveKeysTable, TheNameIsTextOfAFewPrintableBytes) {
    struct Case {
        Stored stored;
        const char* reads;
    } cases[] = {{std::string("Driver"), "Driver"}, {7, ""}, {std::string(65, 'x'), ""}, {std::string("a\nb"), ""}};
    for (const Case& c : cases) {
        Prefs::deleteAll();
        store("name", c.stored);
        EXPECT_EQ(SaveKeys::readText("name"), c.reads);
    }
}

TEST_F(SaveKeysTable, EveryKeyIsInTheTableOnceAndOthersAreRefused) {
    std::set<std::string> seen;
    for (const auto& e : SaveKeys::table())
        EXPECT_TRUE(seen.insert(std::string(e.key) + (e.family ? "#" : "")).second) << e.key;
    for (const char* key :
         {"1001",   "Splashads", "MapSelected",   "SpawnPoint",  "ThisTruck", "Tutorial", "MyMoney", "Truck0",
          "Truck3", "name",      "FreeMode",      "Preview",     "con",       "job7",     "7",       "xpPoints",
          "curLvl", "DropCount", "DropCountCity", "SecuredDrop", "Secured",   "btnindex"})
        EXPECT_NO_THROW(SaveKeys::entry(key)) << key;
    for (const char* key : {"Truck4", "jobs", "job", "", "Money", "7a"})
        EXPECT_THROW(SaveKeys::entry(key), ConfigError) << key;
}

// The garage with tampered truck records: only the factory price or 0 is a
// record the game wrote; anything else reads as the factory price.
PlaySceneOptions showroom() {
    PlaySceneOptions o;
    o.kind = PlayManager::SceneNameType::Home;
    o.freshStore = false;  // the tampered records are in it already
    return o;
}

PlaySceneOptions playKeepingStore() {
    PlaySceneOptions o;
    o.freshStore = false;
    return o;
}

TEST_F(SaveKeysTable, TamperedTruckRecordsNeitherPayNorOwn) {
    struct Case {
        Stored record;  // of truck 2, whose factory price is 20000
        bool owned;
    };
    const Case cases[] = {
        {-100000, false},
        {INT_MIN, false},
        {1, false},
        {19999, false},
        {20001, false},
        {INT_MAX, false},
        {std::string("0"), false},
        {std::string("abc"), false},
        {std::string("0.5"), false},
        {std::string("99999999999999999999"), false},
        {20000, false},
        {0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::holds_alternative<int>(c.record) ? std::to_string(std::get<int>(c.record))
                                                           : "\"" + std::get<std::string>(c.record) + "\"");
        Prefs::deleteAll();
        store("Truck2", c.record);
        Prefs::setInt("MyMoney", 25000);
        PlayScene s(showroom());
        s.frame();
        s.pm->CurrentTruck = 2;
        s.frame();
        EXPECT_EQ(s.pm->truckOwned(2), c.owned);
        EXPECT_EQ(s.text("PriceText").text, c.owned ? "$ 0" : "$ 20000");
        EXPECT_EQ(Prefs::getInt("Truck2", -1), c.owned ? 0 : 20000) << "the factory price written back";
        s.pm->BuyTruck();
        EXPECT_EQ(Prefs::getInt("MyMoney"), c.owned ? 25000 : 5000) << "the factory price is what buying costs";
        EXPECT_EQ(Prefs::getInt("Truck2", -1), 0);
    }
}

// The play scene drives only an owned truck, whatever "ThisTruck" and the
// records say.
TEST_F(SaveKeysTable, ATruckRecordHoldingTextIsNotDriven) {
    Prefs::setInt("ThisTruck", 1);
    Prefs::setString("Truck1", "owned");
    PlayScene s(playKeepingStore());
    s.frame();
    EXPECT_EQ(s.pm->CurrentTruck, 3);
    EXPECT_TRUE(s.trucks[3]->activeSelf());
    EXPECT_FALSE(s.trucks[1]->activeSelf());
}

}  // namespace
}  // namespace hl::test
