// The camera views on the shipped play scene with a trailer hitched, as a
// player meets them: free drive, the camera show skipped, then each view in
// turn. What the rig itself covers of the screen is worked out from its
// drawn shapes, on a 16:9 screen and on a 19.5:9 phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/cameras/CamManager.h"
#include "game/flow/PlayManager.h"
#include "vehicle/VehicleController.h"

namespace hl {
namespace {

// Where a ray from the camera meets the outside of a drawn primitive (a unit
// shape scaled by its transform, taken as its box), or -1. Faces are drawn
// from outside only: from inside a box none of it shows.
float entry(const Transform& t, const Vec3& origin, const Vec3& dir) {
    const Quat inv = t.rotation().inverse();
    const Vec3 o = inv * (origin - t.position());
    const Vec3 d = inv * dir;
    const Vec3 half = t.lossyScale() * 0.5f;
    float t0 = -1e9f, t1 = 1e9f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {half.x, half.y, half.z};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(ds[a]) < 1e-9f) {
            if (std::fabs(os[a]) > hs[a]) return -1;
            continue;
        }
        float ta = (-hs[a] - os[a]) / ds[a], tb = (hs[a] - os[a]) / ds[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1 && t0 > 0 ? t0 : -1;
}

// The share of the screen where the truck or its trailer is drawn in front
// of everything else the camera sees (sampled on a grid).
float rigShare(Camera& cam, GameObject& truck, Vec2 screen) {
    std::vector<MeshRenderer*> parts = truck.getComponentsInChildren<MeshRenderer>();
    const Vec3 forward = cam.transform().forward();
    const float nearPlane = cam.drawnNearPlane();
    const int cols = 96, rows = 48;
    int covered = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Vec2 p{(c + 0.5f) * screen.x / cols, (r + 0.5f) * screen.y / rows};
            Camera::Ray ray = cam.screenPointToRay(p, screen);
            for (MeshRenderer* m : parts) {
                if (!m->isActiveAndEnabled()) continue;
                float at = entry(m->transform(), ray.origin, ray.direction);
                // What lies nearer than the near plane is not drawn.
                if (at > 0 && at * ray.direction.dot(forward) > nearPlane) {
                    ++covered;
                    break;
                }
            }
        }
    return static_cast<float>(covered) / static_cast<float>(cols * rows);
}

// Inside a fixed wall, building or the ground's slab.
bool insideScenery(World& w, const Vec3& p) {
    for (BoxCollider* b : w.findAll<BoxCollider>()) {
        if (!b->isActiveAndEnabled() || b->isTrigger || b->gameObject().getComponentInParent<Rigidbody>()) continue;
        const Transform& t = b->transform();
        const Vec3 local = t.rotation().inverse() * (p - t.position());
        const Vec3 scale = t.lossyScale();
        const Vec3 half{b->size.x * scale.x * 0.5f, b->size.y * scale.y * 0.5f, b->size.z * scale.z * 0.5f};
        const Vec3 c{b->center.x * scale.x, b->center.y * scale.y, b->center.z * scale.z};
        if (std::fabs(local.x - c.x) < half.x && std::fabs(local.y - c.y) < half.y && std::fabs(local.z - c.z) < half.z)
            return true;
    }
    return false;
}

struct FreeDrive : ::testing::Test {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;

    void SetUp() override {
        Log::setEcho(false);
        Prefs::openInMemory();
        registerAutopilotTypes();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
    }
    void TearDown() override { Log::setEcho(true); }

    void steps(const std::string& text) {
        ASSERT_EQ(runner->runScript(json::parse(R"({"steps": )" + text + "}")), 0) << out.str();
    }
    // Free drive from the home scene, with the show up to its skip button.
    void toTheSkipButton() {
        steps(R"([{"prefs": {"1001": 1}}, {"load": 0}, {"until": {"scene": 2}, "timeout": 3}, {"frames": 30},
                  {"click": "ModeButton"}, {"click": "FreeModeButton"}, {"until": {"scene": 4}, "timeout": 3},
                  {"until": {"active:SkipButton": true}, "timeout": 10}])");
    }
    GameObject& truck() { return *runner->world().findWithTag("Player"); }
};

TEST_F(FreeDrive, AfterTheSkipTheChaseStartsBehindTheTruckAndStaysOutOfTheBuildings) {
    toTheSkipButton();
    steps(R"([{"click": "SkipButton"}])");
    World& w = runner->world();
    bool handedOver = false;
    // From the skip through the hand-over and three seconds of the chase.
    for (int frame = 0; frame < 240; ++frame) {
        runner->advanceFrames(1);
        Camera* cam = Camera::main(w);
        ASSERT_NE(cam, nullptr);
        const Vec3 p = cam->transform().position();
        EXPECT_FALSE(insideScenery(w, p)) << "frame " << frame << " at " << p.x << ", " << p.y << ", " << p.z;
        if (!handedOver) {
            handedOver = w.findAll<CamManager>()[0]->handedOver();
            continue;
        }
        const Transform& t = truck().transform();
        EXPECT_LT((p - t.position()).dot(t.forward()), -5.0f) << "frame " << frame << ": not behind the truck";
    }
    EXPECT_TRUE(handedOver);
}

TEST_F(FreeDrive, EveryViewWithATrailerShowsAtLeastHalfTheWorld) {
    toTheSkipButton();
    steps(R"([{"click": "SkipButton"}, {"until": {"active:PlayPanel": true}, "timeout": 3}, {"frames": 60}])");
    World& w = runner->world();
    GameObject& rig = truck();
    struct Trailer {
        const char* name;
        const char* shown;
        const char* hidden;
    };
    // Free drive hitches the short box; the long one is the biggest a job brings.
    const Trailer trailers[] = {{"short box", "", ""}, {"long box", "TrailerVariant0", "TrailerVariant1"}};
    const char* views[] = {"chase", "cab", "cockpit", "wheel"};
    const Vec2 screens[] = {{1280, 720}, {2340, 1080}};
    CamManager& cams = *w.findAll<CamManager>()[0];
    for (const Trailer& tr : trailers) {
        SCOPED_TRACE(tr.name);
        if (*tr.shown) {
            runner->object(rig.name + tr.shown).setActive(true);
            runner->object(rig.name + tr.hidden).setActive(false);
        }
        // Every view from the chase round to the chase again.
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(views[v]);
            runner->advanceFrames(90);
            Camera* cam = Camera::main(w);
            ASSERT_NE(cam, nullptr);
            EXPECT_FALSE(insideScenery(w, cam->transform().position()));
            for (Vec2 s : screens) {
                SCOPED_TRACE(s.x);
                EXPECT_LE(rigShare(*cam, rig, s), 0.5f);
            }
            steps(R"([{"key": "c"}])");
        }
        EXPECT_EQ(cams.cameraChangeCount, 0) << "four views, then the chase again";
    }
}

// Headless, nobody sees the cameras or the wheels: they are left where they
// stand. The game plays on exactly as in a drawn run, the truck the same to
// the bit frame after frame, through the hand-over, a drive, every view and a truck put back on the road.
TEST_F(FreeDrive, AHeadlessRunPlaysExactlyAsADrawnOne) {
    struct Run {
        std::vector<Vec3> truck;
        std::vector<Quat> turn;
        bool cameraMoved = false, wheelMoved = false;
    };
    auto play = [&](bool headless) {
        Run r;
        Prefs::openInMemory();
        Prefs::deleteAll();
        runner = std::make_unique<Runner>(out);
        World& w = runner->world();
        w.setHeadless(headless);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        toTheSkipButton();
        if (HasFatalFailure()) return r;
        steps(R"([{"click": "SkipButton"}])");
        // Off on a wide curve, into whatever stands in the way.
        truck().getComponent<VehicleController>()->StartEngine();
        w.input().setAxis("throttle", 1.0f);
        w.input().setAxis("steer", 0.25f);
        Transform* wheel = nullptr;
        for (const WheelSpec& spec : truck().getComponent<VehicleController>()->wheels)
            if (spec.model) wheel = &spec.model->transform();
        const Vec3 wheelAt = wheel ? wheel->localPosition() : Vec3{};
        const Vec3 cameraAt = Camera::main(w)->transform().position();
        for (int frame = 0; frame < 900; ++frame) {
            // The four views in turn, the chase again at the end.
            if (frame % 150 == 149 && frame < 750) steps(R"([{"key": "c"}])");
            // Put back on the road in the middle of a frame, as a truck that
            // left the world is: the next step starts from there.
            if (frame == 500) PlayManager::instance->invoke("ReturnTruckToRoad", 0);
            runner->advanceFrames(1);
            r.truck.push_back(truck().transform().position());
            r.turn.push_back(truck().transform().rotation());
            r.cameraMoved = r.cameraMoved || !(Camera::main(w)->transform().position() == cameraAt);
            if (wheel) r.wheelMoved = r.wheelMoved || !(wheel->localPosition() == wheelAt);
        }
        runner.reset();
        return r;
    };
    const Run drawn = play(false);
    const Run headless = play(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(drawn.truck.size(), headless.truck.size());
    float farthest = 0;
    for (const Vec3& p : drawn.truck) farthest = std::max(farthest, Vec3::distance(drawn.truck.front(), p));
    EXPECT_GT(farthest, 10.0f) << "the truck drove";
    for (size_t i = 0; i < drawn.truck.size(); ++i) {
        ASSERT_EQ(drawn.truck[i], headless.truck[i]) << "frame " << i;
        const Quat a = drawn.turn[i], b = headless.turn[i];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << "frame " << i;
    }
    EXPECT_TRUE(drawn.cameraMoved);
    EXPECT_TRUE(drawn.wheelMoved);
    EXPECT_FALSE(headless.wheelMoved);
}

}  // namespace
}  // namespace hl
