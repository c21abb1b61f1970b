// The camera rig of the play scene: the intro show's timeline with and
// without a skip, the one hand-over, and the view cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PlayScene.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenAnimation.h"
#include "game/cameras/CamManager.h"
#include "game/cameras/CockpitCamera.h"
#include "game/cameras/WheelCamera.h"
#include "vehicle/OrbitCamera.h"

namespace hl::test {
namespace {

// Fifty frames a second. The checks below keep at least two ticks clear of the moment they test,
// so rounding in the summed time cannot tip them.
constexpr float kStep = 0.02f;

// The fixture play scene with the camera rig's manager, fades, camera
// points for every city (pointsPerCity each) and each truck's cab point and
// mirror.
struct Rig {
    PlayScene s;
    CamManager* cam = nullptr;
    VehicleSwitcher* sw = nullptr;
    GameObject* skip = nullptr;
    // Counted rather than flagged, so a second hand-over from a timer left running would show up
    // as 2.
    int handOvers = 0;  // choosing -> driving, watched every frame
    bool wasSelecting = true;

    // The order matters: building the scene resets the store, so the prefs are written after it,
    // and both are in place before the first tick. With no preview value the key stays unset,
    // which is the state of a first launch.
    Rig(int pointsPerCity, std::optional<int> preview, int spawnCity = 0) : s(options()) {
        Log::setEcho(false);
        if (preview) Prefs::setInt("Preview", *preview);
        Prefs::setInt("SpawnPoint", spawnCity);
        GameObject& rig = *s.world.findAnyByName("CameraRig");
        rig.addComponent<Camera>();
        sw = rig.getComponent<VehicleSwitcher>();
        skip = &s.world.createObject("SkipButton");
        skip->setActive(false);
        // T1 to T4 belong to spawn cities 0 to 3, so a test with spawnCity 2 looks at T3.
        for (auto* arr : {&s.pm->T1, &s.pm->T2, &s.pm->T3, &s.pm->T4})
            for (int i = 0; i < pointsPerCity; ++i) {
                GameObject& p = s.world.createObject("Point");
                p.transform().setPosition({static_cast<float>(i) * 10, 5, 0});
                p.setActive(false);  // the show lights them
                arr->push_back(&p);
            }
        for (GameObject* t : s.trucks) {
            auto* onTruck = t->getComponent<ManagerOnTruck>();
            onTruck->InView = &s.world.createObject("InView", t);
            onTruck->InView->transform().setLocalPosition({0, 2, 1});
            onTruck->MirrorObject = &s.world.createObject("Mirror", t);
        }
        s.anim->FadePanel = &s.world.createObject("Fade").addComponent<TweenAnimation>();
        s.anim->FadePanelReverce = &s.world.createObject("FadeBack").addComponent<TweenAnimation>();
        cam = &rig.addComponent<CamManager>();
        cam->SkipButton = skip;
    }
    ~Rig() { Log::setEcho(true); }
    static PlaySceneOptions options() {
        PlaySceneOptions o;
        o.freshStore = true;
        return o;
    }
    // Ticks the world and watches for the change from selecting to driving after each tick. Adding
    // a half rounds to the nearest tick count: 0.46 s gives 23 ticks even if the float quotient
    // falls just under 23.
    void run(float seconds) {
        const int n = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < n; ++i) {
            s.world.tick(kStep);
            if (wasSelecting && !sw->selecting) ++handOvers;
            wasSelecting = sw->selecting;
        }
    }
    bool driving() const { return !sw->selecting; }
};

// The first point costs no time of its own, since it is the opening placement. Four points
// therefore last 4 + 3 * 3.5 = 14.5 s, while one point or none lasts the bare 4 s.
TEST(IntroShow, LastsFourSecondsAndThreeAndAHalfPerPointThenHandsOverOnce) {
    struct Case {
        const char* what;
        int points;
        int spawnCity;
        float length;
    };
    const Case cases[] = {
        {"four points", 4, 0, 14.5f},
        {"one point: only the opening placement", 1, 1, 4.0f},
        {"a city without points: fades only", 0, 3, 4.0f},  // T1 still holds the opening placement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero points means one per city with the spawn city's list emptied afterwards, so only T4
        // is empty.
        Rig r(c.points == 0 ? 1 : c.points, std::nullopt, c.spawnCity);  // a fresh store plays the show
        if (c.points == 0) r.s.pm->T4.clear();
        r.run(kStep);
        // The default of -1 tells a missing key from a stored 0. The show marks itself as seen in
        // its first tick, not at its end.
        EXPECT_EQ(Prefs::getInt("Preview", -1), 0);
        EXPECT_EQ(r.s.pm->CameraCount, 1);
        // With the tick already run this stops 0.08 s before the end, and the next run goes 0.12 s
        // past it.
        r.run(c.length - 0.1f);
        EXPECT_FALSE(r.driving()) << "not before the show ends";
        EXPECT_EQ(r.s.pm->CameraCount, 1);
        r.run(0.2f);
        EXPECT_TRUE(r.driving());
        EXPECT_EQ(r.s.pm->CameraCount, 0) << "the hand-over's view change";
        EXPECT_EQ(r.cam->cameraChangeCount, 0) << "lands on the chase view";
        EXPECT_FALSE(r.skip->activeSelf());
        // Long enough for a leftover timer to fire and be counted as a second hand-over.
        r.run(20);
        EXPECT_EQ(r.handOvers, 1);
        EXPECT_TRUE(r.driving());
    }
}

TEST(IntroShow, TheFirstPointAndTheSkipButtonComeFourSecondsIn) {
    Rig r(4, 1, 2);
    r.run(3.9f);
    EXPECT_FALSE(r.skip->activeSelf());
    EXPECT_FALSE(r.s.pm->T3[1]->activeSelf() && r.s.pm->T3[2]->activeSelf());
    r.run(0.2f);
    EXPECT_TRUE(r.skip->activeSelf());
    EXPECT_TRUE(r.s.pm->T3[1]->activeSelf());
    // Now 11.1 s in. The points come at 4, 7.5 and 11 s, so the last one has just been lit.
    r.run(7.0f);
    // City 2's points are lit one by one and stay lit; the first city's
    // points are put out before each point.
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(r.s.pm->T3[i]->activeSelf()) << i;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.s.pm->T1[i]->activeSelf()) << i;
}

TEST(IntroShow, ASkipHandsOverHalfASecondLaterAndTheShowNeverResumes) {
    // At the first point, half way, and in the last fade after the final point.
    for (float at : {4.1f, 8.0f, 13.5f}) {
        SCOPED_TRACE(at);
        Rig r(4, 1);
        r.run(at);
        ASSERT_FALSE(r.driving());
        // Called directly, as the button's press would be; the button and the fade must go at
        // once, without waiting for a tick.
        r.cam->skipCamShow();
        EXPECT_FALSE(r.skip->activeSelf());
        EXPECT_FALSE(r.s.anim->FadePanel->gameObject().activeSelf());
        // 23 ticks, then 4 more, bracket the half second: still waiting at 0.46 s, driving at 0.54
        // s.
        r.run(0.46f);
        EXPECT_FALSE(r.driving());
        r.run(0.08f);
        EXPECT_TRUE(r.driving());
        EXPECT_EQ(r.cam->cameraChangeCount, 0);
        r.run(20);  // past the show's own end
        EXPECT_EQ(r.handOvers, 1);
        EXPECT_TRUE(r.driving());
    }
}

// The skip at 0.5 s asks for a hand-over at 1.0 s, the same moment the plain one-second wait ends.
// The two must not add up to two hand-overs.
TEST(IntroShow, ASkipWhileWaitingWithoutAShowStillHandsOverOnce) {
    Rig r(4, 0);
    r.run(0.5f);
    r.cam->skipCamShow();
    r.run(5);
    EXPECT_EQ(r.handOvers, 1);
    EXPECT_TRUE(r.driving());
}

// Either switch alone suppresses the show. The second case leaves Preview unset, which would play
// it, so only PreviewOn holds it back.
TEST(IntroShow, WithoutAShowTheTruckIsHandedOverAfterOneSecond) {
    struct Case {
        const char* what;
        std::optional<int> preview;
        bool previewOn;
    };
    const Case cases[] = {{"Preview 0", 0, true}, {"show switched off on the rig", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(4, c.preview);
        r.cam->PreviewOn = c.previewOn;
        r.run(0.96f);
        EXPECT_FALSE(r.driving());
        EXPECT_NE(r.s.pm->CameraCount, 1);
        r.run(0.08f);
        EXPECT_TRUE(r.driving());
        r.run(5);
        EXPECT_EQ(r.handOvers, 1);
    }
}

// The views seen here are 0 chase, 1 cab, 3 cockpit, 4 wheel and 6 orbit. A missing one is passed
// over within the same call: with only a wheel camera, the change from 1 lands on 4.
TEST(ViewCycle, PassesOverTheViewsATruckOrRigLacks) {
    struct Case {
        const char* what;
        bool cockpit, wheel, orbit;
        std::vector<int> views;  // after each change, starting from the chase view
    };
    const Case cases[] = {
        {"bare truck", false, false, false, {1, 0, 1, 0}},
        {"every view", true, true, true, {1, 3, 4, 6, 0}},
        {"wheel only", false, true, false, {1, 4, 0}},
        {"orbit only", false, false, true, {1, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(1, 0);
        r.cam->useOrbitCamera = c.orbit;
        // Outlasts the one-second wait, so the cycle starts from the chase view. The cockpit and
        // wheel cameras are added only after this, so the cycle has to notice views that appear
        // while driving.
        r.run(1.1f);
        ASSERT_TRUE(r.driving());
        ASSERT_EQ(r.cam->cameraChangeCount, 0);
        GameObject& truck = r.s.truck();
        if (c.cockpit) r.s.world.createObject("Cockpit", &truck).addComponent<CockpitCamera>();
        if (c.wheel) r.s.world.createObject("Wheel", &truck).addComponent<WheelCamera>();
        for (int v : c.views) {
            r.cam->ChangeCamera();
            EXPECT_EQ(r.cam->cameraChangeCount, v);
        }
    }
}

// Walks one truck through 1, 3, 6 and back to 0; view 4 is passed over because no wheel camera is
// added.
TEST(ViewCycle, EachViewPlacesTheCamera) {
    Rig r(1, 0);
    r.cam->useOrbitCamera = true;
    r.run(1.1f);
    GameObject& truck = r.s.truck();
    GameObject& cockpit = r.s.world.createObject("Cockpit", &truck);
    // Differs from the cab point's (0, 2, 1), so a camera left at the previous mount would be
    // noticed.
    cockpit.transform().setLocalPosition({0, 3, 2});
    cockpit.addComponent<CockpitCamera>();
    ChaseCamera& chase = *r.cam->chaseCamera();
    Camera& lens = *chase.gameObject().getComponent<Camera>();
    auto* onTruck = truck.getComponent<ManagerOnTruck>();

    r.s.world.input().pressKey("c");  // the keyboard's c changes the view
    r.run(kStep);
    ASSERT_EQ(r.cam->cameraChangeCount, 1);
    // Two separate counters: the manager's view number is 1 here, while the play manager's
    // CameraCount is 6 for the cab. The orbit view's own number is also 6, so don't mix them up.
    EXPECT_EQ(r.s.pm->CameraCount, 6);
    EXPECT_EQ(chase.transform().parent(), &truck.transform());
    EXPECT_FALSE(chase.enabled());
    EXPECT_TRUE(onTruck->MirrorObject->activeSelf());
    EXPECT_FLOAT_EQ(lens.fieldOfView, 80);
    const Vec3 d = chase.transform().position() - onTruck->InView->transform().position();
    EXPECT_LT(d.length(), 1e-4f);

    r.cam->ChangeCamera();
    ASSERT_EQ(r.cam->cameraChangeCount, 3);
    EXPECT_EQ(r.s.pm->CameraCount, 0);
    EXPECT_FALSE(onTruck->MirrorObject->activeSelf());
    EXPECT_EQ(chase.transform().localPosition(), Vec3(0, 3, 2));
    EXPECT_FLOAT_EQ(lens.fieldOfView, 60);

    r.cam->ChangeCamera();
    ASSERT_EQ(r.cam->cameraChangeCount, 6);
    EXPECT_TRUE(r.cam->orbitCamera()->enabled());
    EXPECT_FALSE(chase.enabled());
    // The outside views need the camera detached again, or it would go on riding with the truck.
    EXPECT_EQ(chase.transform().parent(), nullptr);

    r.cam->ChangeCamera();
    ASSERT_EQ(r.cam->cameraChangeCount, 0);
    EXPECT_FALSE(r.cam->orbitCamera()->enabled());
    EXPECT_TRUE(chase.enabled());
    EXPECT_EQ(chase.transform().parent(), nullptr);
}

TEST(ViewCycle, WithoutATargetOnlyTheLineIsWritten) {
    Rig r(1, 0);
    r.run(1.1f);
    r.cam->target.reset();
    // Emptied so that the line found below can only come from this call.
    Log::clear();
    r.cam->ChangeCamera();
    EXPECT_TRUE(Log::containsSince(0, "cameraChangeCount = 0"));
    // With a target this same call would have moved on to view 1.
    EXPECT_EQ(r.cam->cameraChangeCount, 0);
}

}  // namespace
}  // namespace hl::test
