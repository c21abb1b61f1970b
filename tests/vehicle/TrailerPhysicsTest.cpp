#include <gtest/gtest.h>

#include <cmath>

#include "DrivingScene.h"

namespace hl::test {
namespace {

// Watches a hitched rig every step and remembers the worst it saw.
struct RigWatch {
    float gap = 0, trailerTilt = 0, truckTilt = 0, articulation = 0;
    bool finite = true;
    void look(const DrivingScene& s) {
        gap = std::fmax(gap, s.hitchGap());
        trailerTilt = std::fmax(trailerTilt, DrivingScene::tilt(*s.trailerObject));
        truckTilt = std::fmax(truckTilt, DrivingScene::tilt(*s.truckObject));
        articulation = std::fmax(articulation, std::fabs(s.trailer->articulation()));
        Vec3 p = s.trailerObject->transform().position();
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    void expectSound(float maxArticulation) const {
        EXPECT_TRUE(finite);
        EXPECT_LT(gap, 0.05f) << "the kingpin left the fifth wheel";
        EXPECT_LT(trailerTilt, 8) << "the trailer rolled";
        EXPECT_LT(truckTilt, 8);
        EXPECT_LT(articulation, maxArticulation);
    }
};

// Small rotations, precisely (acos of a dot product loses them in floats).
float degreesBetween(const Quat& a, const Quat& b) {
    Quat d = a.inverse() * b;
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::asin(std::fmin(1.0f, v)) * Quat::kRadToDeg;
}

float unwrap(float prev, float now) {
    float d = std::fmod(now - prev + 540.0f, 360.0f) - 180.0f;
    return d;
}

TEST(TrailerPhysics, ShowingHitchesItAlignedWithoutAJolt) {
    // Hitched at rest and on the move: the trailer appears lined up behind
    // the truck and the truck does not feel a kick.
    for (float speed : {0.0f, 30.0f}) {
        SCOPED_TRACE(speed);
        DrivingScene s(true);
        EXPECT_FALSE(s.trailer->attached());
        if (speed > 0) {
            s.hands(1, 0, 0);
            s.runUntil(20, [&] { return s.truck->speed >= speed; });
            s.hands(0.3f, 0, 0);
        }
        float before = s.truck->signedSpeed;
        s.trailerObject->setActive(true);
        ASSERT_TRUE(s.trailer->attached());
        EXPECT_LT(s.hitchGap(), 1e-3f);
        EXPECT_LT(std::fabs(s.trailer->articulation()), 0.1f);
        float worstChange = 0, worstBounce = 0;
        float y = s.trailerObject->transform().position().y;
        for (int i = 0; i < 50; ++i) {
            s.step();
            worstChange = std::fmax(worstChange, std::fabs(s.truck->signedSpeed - before));
            float y2 = s.trailerObject->transform().position().y;
            worstBounce = std::fmax(worstBounce, std::fabs(y2 - y) / World::kFixedStep);
            y = y2;
        }
        EXPECT_LT(worstChange, 3.0f);
        EXPECT_LT(worstBounce, 0.3f);
        EXPECT_EQ(s.trailer->wheelSystem()->wheelsOnGround(), 4);
        EXPECT_LT(s.hitchGap(), 0.02f);
    }
}

TEST(TrailerPhysics, TurnsAFullCircle) {
    DrivingScene s(true);
    s.hitch();
    RigWatch watch;
    s.hands(0.25f, 0, 1);
    float turned = 0, yaw = s.yaw();
    for (int i = 0; i < 6000 && turned < 360; ++i) {
        s.step();
        turned += unwrap(yaw, s.yaw());
        yaw = s.yaw();
        watch.look(s);
        if (s.truck->speed > 18)
            s.hands(0, 0, 1);
        else
            s.hands(0.25f, 0, 1);
    }
    EXPECT_GE(turned, 360);
    watch.expectSound(s.trailer->maxYaw);
    EXPECT_GT(watch.articulation, 15) << "a tight circle swings the trailer out";
}

TEST(TrailerPhysics, ReversesThirtyMetres) {
    DrivingScene s(true);
    s.hitch();
    RigWatch watch;
    Vec3 start = s.position();
    s.hands(0, 1, 0);
    float t = s.runUntil(30, [&] {
        watch.look(s);
        return Vec3::distance(start, s.position()) >= 30;
    });
    EXPECT_LT(t, 30);
    EXPECT_LT(s.position().z, start.z - 29);
    watch.expectSound(10);
}

TEST(TrailerPhysics, JackknifeSettlesAtTheStopWithoutJitter) {
    // Reversing on full lock folds the rig up against the yaw stop. It must
    // come to rest there: no explosion, no shaking.
    DrivingScene s(true);
    s.hitch();
    RigWatch watch;
    s.hands(0, 1, 1);
    for (int i = 0; i < 1000; ++i) {
        s.step();
        watch.look(s);
    }
    EXPECT_GT(watch.articulation, 40);
    watch.expectSound(s.trailer->maxYaw + 3);
    // Stop and hold: the folded rig must be quiet, measured by how its
    // pose moves from step to step.
    s.hands(0, 0, 0);
    s.run(3);
    float shake = 0, spin = 0;
    Vec3 p = s.trailerObject->transform().position();
    Quat q = s.trailerObject->transform().rotation();
    Vec3 start = p;
    for (int i = 0; i < 150; ++i) {
        s.step();
        Vec3 p2 = s.trailerObject->transform().position();
        Quat q2 = s.trailerObject->transform().rotation();
        shake = std::fmax(shake, Vec3::distance(p, p2) / World::kFixedStep);
        spin = std::fmax(spin, degreesBetween(q, q2) / World::kFixedStep);
        p = p2;
        q = q2;
    }
    EXPECT_LT(shake, 0.02f);  // m/s
    EXPECT_LT(spin, 0.5f);    // degrees per second
    EXPECT_LT(Vec3::distance(start, p), 0.01f);
    EXPECT_LT(s.hitchGap(), 0.02f);
}

TEST(TrailerPhysics, CentreOfMassReferenceCanBeSwitched) {
    DrivingScene s(true);
    GameObject& longCom = s.world.createObject("Com0", s.trailerObject);
    longCom.transform().setLocalPosition({0, 0.9f, -1.5f});
    GameObject& shortCom = s.world.createObject("Com1", s.trailerObject);
    shortCom.transform().setLocalPosition({0, 1.2f, 1.0f});
    s.trailer->centerOfMass = &longCom;
    s.hitch();
    struct Case {
        GameObject* com;
        Vec3 local;
    };
    for (Case c : {Case{&shortCom, {0, 1.2f, 1.0f}}, Case{&longCom, {0, 0.9f, -1.5f}},
                   Case{nullptr, s.trailer->defaultCenterOfMass}}) {
        s.trailer->centerOfMass = c.com;
        Vec3 before = s.trailerObject->transform().position();
        s.step();
        Vec3 com = s.trailerBody().centerOfMass;
        EXPECT_NEAR(com.x, c.local.x, 1e-4f);
        EXPECT_NEAR(com.y, c.local.y, 1e-4f);
        EXPECT_NEAR(com.z, c.local.z, 1e-4f);
        EXPECT_LT(Vec3::distance(before, s.trailerObject->transform().position()), 0.01f)
            << "switching jolted the trailer";
        s.run(1);
        EXPECT_LT(s.hitchGap(), 0.02f);
        EXPECT_EQ(s.trailer->wheelSystem()->wheelsOnGround(), 4);
    }
}

TEST(TrailerPhysics, ACentreOfMassMarkerDeepBelowTheTrailerIsTakenInItsFrame) {
    // The marker hangs under a turned, stretched frame of the trailer: its
    // place in the trailer's frame goes through both.
    DrivingScene s(true);
    GameObject& frame = s.world.createObject("Frame", s.trailerObject);
    frame.transform().setLocalPosition({0, 0.5f, -1.0f});
    frame.transform().setLocalRotation(Quat::euler({0, 90, 0}));
    frame.transform().setLocalScale({2, 1, 1});
    GameObject& com = s.world.createObject("Com", &frame);
    com.transform().setLocalPosition({0.5f, 0.4f, 0.25f});
    s.trailer->centerOfMass = &com;
    s.hitch();
    s.run(1);
    const Vec3 want = s.trailerObject->transform().inverseTransformPoint(com.transform().position());
    const Vec3 got = s.trailerBody().centerOfMass;
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    // Worked by hand: scaled (1, 0.4, 0.25), turned a quarter about y, moved.
    EXPECT_NEAR(got.x, 0.25f, 1e-4f);
    EXPECT_NEAR(got.y, 0.9f, 1e-4f);
    EXPECT_NEAR(got.z, -2.0f, 1e-4f);
    EXPECT_LT(s.hitchGap(), 0.02f);
}

TEST(TrailerPhysics, HidingUnhitchesAndShowingHitchesAgain) {
    DrivingScene s(true);
    s.hitch();
    s.trailerObject->setActive(false);
    EXPECT_FALSE(s.trailer->attached());
    EXPECT_FALSE(s.trailer->body()->inWorld());
    EXPECT_TRUE(s.truck->trailers().empty());
    s.hands(0, 0, 1);
    s.run(1);
    s.hands(0.5f, 0, 0);
    s.run(3);
    // Shown again, its body comes back after it (the package built it):
    // hitched at the latest by the next fixed step, before physics moves it.
    s.trailerObject->setActive(true);
    s.step();
    EXPECT_TRUE(s.trailer->attached());
    EXPECT_LT(s.hitchGap(), 5e-3f);
    EXPECT_LT(std::fabs(s.trailer->articulation()), 0.5f);
    EXPECT_EQ(s.trailer->wheelSystem()->wheelsOnGround(), 4);
}

TEST(TrailerPhysics, TakesItsTruckFromTheSource) {
    // Not a child of the truck: the game hands it the controller.
    DrivingScene s;
    GameObject& other = s.world.createObject("Trailer");
    other.setActive(false);
    auto& trailer = other.addComponent<TrailerPhysics>();
    VehicleController* source = nullptr;
    trailer.controllerSource = [&] { return source; };
    other.setActive(true);
    EXPECT_FALSE(trailer.attached());  // nothing to hitch to yet
    source = s.truck;
    s.step();
    EXPECT_TRUE(trailer.attached());
    EXPECT_EQ(trailer.truck(), s.truck);
    EXPECT_LT(Vec3::distance(s.truck->fifthWheelWorld(), trailer.kingpinWorld()), 0.02f);
}

TEST(TrailerPhysics, TruckGoingAwayFirstLeavesTheTrailerSafe) {
    DrivingScene s;
    GameObject& other = s.world.createObject("Trailer");
    auto& trailer = other.addComponent<TrailerPhysics>();
    // As the game holds its truck: a reference that empties when it goes.
    Ref<VehicleController> player = s.truck;
    trailer.controllerSource = [&] { return player.get(); };
    s.step();
    ASSERT_TRUE(trailer.attached());
    s.world.destroy(*s.truckObject);
    s.step();
    EXPECT_FALSE(trailer.attached());
    s.run(2);  // the trailer alone keeps being stepped
    Vec3 p = other.transform().position();
    EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
}  // namespace hl::test
