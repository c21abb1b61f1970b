// The profile bar's name on every sign-in path, the volumes the profile
// button re-applies, and the reset of all saved data.
#include <gtest/gtest.h>

#include <string>

#include "../PlayScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "services/ServiceSettings.h"

namespace hl::test {
namespace {

// What the sign-in service will answer. signInSucceeds only decides the outcome when signedIn is
// false; a user already signed in keeps the name even where it is false.
struct Service {
    bool signedIn;
    const char* userName;
    bool signInSucceeds;
};

struct Profile {
    Service service;
    const char* storedName;  // "name" before the scene starts; null: absent
};

// A menu scene (its start asks for sign-in) on a store holding `p`.
struct ProfileScene {
    // Held by pointer because the store must be filled before the scene is built. A plain member
    // would be constructed before the constructor body could write the stored name.
    std::unique_ptr<PlayScene> s;
    explicit ProfileScene(const Profile& p) {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::deleteAll();
        // A null leaves the key absent while an empty string is stored as such, which lets the
        // tables try both.
        if (p.storedName) Prefs::setString("name", p.storedName);
        PlaySceneOptions o;
        o.kind = PlayManager::SceneNameType::Garage;
        o.freshStore = false;
        s = std::make_unique<PlayScene>(o);
        // The service belongs to the scene's world, so it can only be set up once the scene
        // exists. It must also be ready before the first frame, when the menu scene asks for
        // sign-in.
        ServiceSettings settings;
        settings.signedIn = p.service.signedIn;
        settings.userName = p.service.userName;
        settings.signInSucceeds = p.service.signInSucceeds;
        service().configure(settings);
        service().setSignInOutcome(p.service.signInSucceeds);
    }
    ~ProfileScene() { Log::setEcho(true); }
    AchievementService& service() { return s->world.system<AchievementService>(); }
    std::string shownName() { return s->text("PlayerNameText").text; }
    void settle() {
        for (int i = 0; i < 3; ++i) s->frame();  // answers come on a later frame
    }
};

TEST(ProfileName, AtSceneStart) {
    struct Case {
        const char* what;
        Profile p;
        const char* shown;
        const char* stored;
    };
    // A signed-in name replaces the stored one. After a refusal the stored name is shown, or Guest
    // if it is missing or empty, and Guest itself is not written to the store.
    const Case cases[] = {
        {"signed in", {{true, "Ann", false}, "Old"}, "Ann", "Ann"},
        {"signs in now", {{false, "Ann", true}, nullptr}, "Ann", "Ann"},
        {"refused, a name stored", {{false, "Ann", false}, "Bob"}, "Bob", "Bob"},
        {"refused, no name stored", {{false, "", false}, nullptr}, "Guest", ""},
        {"refused, an empty name stored", {{false, "", false}, ""}, "Guest", ""},
        // The signed-in path shows the stored name unchanged, even empty.
        {"signed in with an empty name", {{true, "", false}, "Old"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileScene scene(c.p);
        scene.settle();
        EXPECT_EQ(scene.shownName(), c.shown);
        EXPECT_EQ(scene.s->pm->PlayerName, c.shown);
        EXPECT_EQ(Prefs::getString("name"), c.stored);
    }
}

TEST(ProfileName, TheProfileButton) {
    struct Case {
        const char* what;
        Profile p;
        const char* shown;
        const char* playerName;  // after the press; "before" when untouched
        const char* stored;
    };
    // The suffix tells the two guest paths apart: Guest_3 when signed out, Guest_2 when signed in
    // without a name. The first row also shows that the press overwrites a stored Bob with the
    // service's empty name.
    const Case cases[] = {
        // Signed out: the service's (empty) name is stored and a guest shown.
        {"never signed in", {{false, "", false}, "Bob"}, "Guest_3", "Guest_3", ""},
        {"signed in, empty name", {{true, "", false}, ""}, "Guest_2", "Guest_2", ""},
        // Only the text changes on the plain signed-in path.
        {"signed in with a name", {{true, "Ann", false}, ""}, "Ann", "before", "Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileScene scene(c.p);
        scene.settle();
        // Set after the start has settled, because the start writes PlayerName too. If the marker
        // survives, the press did not touch the field.
        scene.s->pm->PlayerName = "before";
        scene.s->pm->GoogleIniti();
        EXPECT_EQ(scene.shownName(), c.shown);
        EXPECT_EQ(Prefs::getString("name"), c.stored);
        EXPECT_EQ(scene.s->pm->PlayerName, c.playerName);
    }
}

TEST(ProfileName, TheAchievementButton) {
    struct Case {
        const char* what;
        Service service;
        const char* shown;
        int listOpens;
    };
    const Case cases[] = {
        {"signed in", {true, "Ann", false}, "Ann", 1},
        {"signs in", {false, "Ann", true}, "Ann", 1},
        {"refused", {false, "Ann", false}, "Walcome Guest", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileScene scene({c.service, nullptr});
        scene.settle();
        // Taken just before the press, so a list opened during the start would not be counted.
        const int before = scene.service().listOpenCount();
        scene.s->pm->showMyAchievement();
        // The sign-in answer comes on a later frame, so the list and the name can only be checked
        // after these.
        scene.settle();
        EXPECT_EQ(scene.service().listOpenCount() - before, c.listOpens);
        EXPECT_EQ(scene.shownName(), c.shown);
    }
}

TEST(ProfileName, AnAnswerForAGoneSceneIsDropped) {
    ProfileScene scene({{false, "Ann", true}, nullptr});
    scene.s->frame();
    scene.s->pm->showMyAchievement();
    // The manager is removed at once, before the frames that deliver the answer. The answer must
    // notice that its receiver is gone and neither use it nor open the list.
    scene.s->world.destroyImmediate(scene.s->pm->gameObject());
    scene.settle();  // no crash, nothing opened
    EXPECT_EQ(scene.service().listOpenCount(), 0);
}

TEST(ProfileButton, AppliesTheVolumeSlidersToTheScenesSounds) {
    ProfileScene scene({{true, "Ann", false}, nullptr});
    GameObject& speakers = scene.s->world.createObject("Speakers");
    auto& sound = speakers.addComponent<SoundManager>();
    sound.Horn = &scene.s->world.createObject("Horn", &speakers).addComponent<AudioSource>();
    sound.BGMusic = &scene.s->world.createObject("Music", &speakers).addComponent<AudioSource>();
    scene.settle();
    // Two different values, so a mix-up between the effect and music sliders would show: the horn
    // follows the first and the background music the second.
    scene.s->pm->EffectSlider->setValue(0.25f);
    scene.s->pm->MusicSlider->setValue(0.75f);
    scene.s->pm->GoogleIniti();
    EXPECT_FLOAT_EQ(sound.Horn->volume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.BGMusic->volume(), 0.75f);
}

TEST(ResetSaveData, DeletesEveryKeyAndSaysSo) {
    ProfileScene scene({{true, "Ann", false}, nullptr});
    scene.settle();
    Prefs::setInt("Truck2", 0);
    Prefs::setInt("MyMoney", 9000);
    // Loads the 9000 into the manager's cached copy, which the check after the reset compares with
    // the emptied store.
    scene.s->pm->GetGold();
    // Proves that the start wrote its keys, so that finding them absent later really is the work
    // of the reset.
    ASSERT_TRUE(Prefs::hasKey("ThisTruck"));
    Log::clear();
    scene.s->pm->ResetSaveData();
    EXPECT_TRUE(Log::containsSince(0, "Data Reset Done"));
    for (const char* key : {"Truck2", "MyMoney", "ThisTruck", "SpawnPoint", "name", "Tutorial"})
        EXPECT_FALSE(Prefs::hasKey(key)) << key;
    EXPECT_EQ(scene.s->pm->Gold, 9000) << "the cached copy stays until it is read again";
    // With the record gone, reading the purse again gives the starting 200.
    scene.s->pm->GetGold();
    EXPECT_EQ(scene.s->pm->Gold, 200);
}

}  // namespace
}  // namespace hl::test
