// The shipped trucks, each with a loaded long trailer, driven flat out (held
// to 55 km/h, as a careful driver would) at a long straight grade: the strong
// ones hold their speed up the hill, a weak one with a heavy load drops to a
// low gear and crawls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/flow/PlayManager.h"
#include "tests/app/rigs/RealRig.h"

namespace hl::test {
namespace {

struct Climb {
    float kmh = 0;  // sustained, up the grade
    int gear = 0;   // the gear it settled in
};

// A rig at the foot of a ramp of `grade` (rise over run) that starts 60 m
// ahead of it and climbs for 1.5 km; the speed it keeps over its last 10 s
// once 400 m up the slope.
Climb climb(int truck, float cargo, float grade) {
    RealRig rig(RealRig::kPad, 1000);
    const float a = std::atan(grade);
    const float length = 1500, z0 = 60;
    const Vec3 foot = RealRig::kPad + Vec3{0, 0, z0};
    const Vec3 along{0, std::sin(a), std::cos(a)}, up{0, std::cos(a), -std::sin(a)};
    GameObject& ramp = rig.world().createObject("Ramp");
    ramp.transform().setPositionAndRotation(foot + along * (length / 2) - up * 0.5f,
                                            Quat::euler({-a * Quat::kRadToDeg, 0, 0}));
    ramp.addComponent<BoxCollider>().size = {60, 1, length};
    // The pad is off the world's ground: the game would put the truck it
    // drives back on a road.
    if (PlayManager* pm = PlayManager::instance.get()) pm->playerIns = nullptr;
    rig.use(truck, 0);
    rig.trailer->cargoMass = cargo;
    rig.run(2);
    VehicleController& v = *rig.truck;
    Climb out;
    const Transform& t = rig.truckObject->transform();
    float climbed = 0, time = 0, sum = 0;
    int samples = 0;
    while (time < 240) {
        // Held to 55 km/h; straight up the slope.
        float throttle = std::clamp((55.0f - v.speed) / 4.0f, 0.0f, 1.0f);
        const float off = t.position().x - RealRig::kPad.x;  // metres right of the ramp's middle
        float steer = std::clamp(-(off * 0.2f + t.forward().x * 2.0f), -1.0f, 1.0f);
        rig.hands(throttle, 0, steer);
        rig.frame();
        time += World::kFixedStep;
        climbed = (t.position().z - RealRig::kPad.z - z0) / std::cos(a);
        if (climbed > 400) {
            sum += v.speed;
            ++samples;
            if (samples * World::kFixedStep >= 10) break;
        }
    }
    EXPECT_GT(t.up().y, 0.9f) << "the rig is off its wheels";
    EXPECT_GT(climbed, 400.0f) << "the rig never got 400 m up the slope in " << time << " s";
    out.kmh = samples ? sum / float(samples) : v.speed;
    out.gear = v.gear();
    return out;
}

// Holds: 40 km/h or more up the grade. Slows: drops to 20-40 km/h.
// Crawls: 5-18 km/h, in first or second.
enum class Expect { Holds, Slows, Crawls };

struct Case {
    int truck;
    float cargo;  // kg
    float grade;
    Expect expect;
};

// Trucks: 0 the strongest pull and a long box; 1 the same torque as the
// starter with a long box; 2 the weakest torque; 3 the starter, geared for
// speed, with its short box.
const Case kCases[] = {
    {3, 22500, 0.0f, Expect::Holds},  // on the flat every truck keeps its pace
    {2, 22500, 0.0f, Expect::Holds},
    {3, 8000, 0.06f, Expect::Slows},    // a light load up the hill: it keeps its
                                        // second
    {0, 22500, 0.06f, Expect::Holds},   // the strong one holds speed heavy
    {1, 22500, 0.06f, Expect::Slows},   // the same torque as the starter, but a gear for the hill
    {2, 22500, 0.06f, Expect::Slows},   // the weakest torque, still a gear for it
    {3, 22500, 0.06f, Expect::Crawls},  // the starter, heavy, crawls in its crawler
    {3, 17000, 0.06f, Expect::Crawls},
    {0, 17000, 0.08f, Expect::Holds},
    {3, 17000, 0.08f, Expect::Crawls},
};

TEST(Pull, EachTruckClimbsAsItsTorqueAndGearingAllow) {
    float heavyHill[4] = {};
    for (const Case& c : kCases) {
        SCOPED_TRACE("truck " + std::to_string(c.truck) + ", " + std::to_string(int(c.cargo)) + " kg, grade " +
                     std::to_string(c.grade));
        const Climb got = climb(c.truck, c.cargo, c.grade);
        if (c.cargo == 22500 && c.grade == 0.06f) heavyHill[c.truck] = got.kmh;
        std::printf("truck %d cargo %5.0f kg grade %.2f: %.1f km/h in gear %d\n", c.truck, c.cargo, c.grade, got.kmh,
                    got.gear);
        if (c.expect == Expect::Holds) {
            EXPECT_GE(got.kmh, 40.0f) << "it should hold its speed";
        } else if (c.expect == Expect::Slows) {
            EXPECT_GE(got.kmh, 20.0f) << "it should keep a road gear";
            EXPECT_LT(got.kmh, 40.0f) << "it should feel the hill";
        } else {
            EXPECT_LE(got.kmh, 18.0f) << "it should crawl";
            EXPECT_LE(got.gear, 2) << "in a low gear";
            EXPECT_GE(got.kmh, 5.0f) << "but keep climbing";
        }
    }
    // The pull bars of the trucks for sale (5, 4, 3) in the order they climb.
    EXPECT_GT(heavyHill[0], heavyHill[1]);
    EXPECT_GT(heavyHill[1], heavyHill[2]);
    EXPECT_GT(heavyHill[2], heavyHill[3]) << "the starter, geared for speed, is the slowest up a hill loaded";
}

}  // namespace
}  // namespace hl::test
