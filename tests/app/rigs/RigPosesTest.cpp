// Every truck of the shipped play scene, alone and with each trailer look,
// is drawn where it is simulated: parked, driving and reversing.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/rigs/RealRig.h"

namespace hl::test {
namespace {

float wrapped(float a) { return std::remainder(a, 2 * float(M_PI)); }

// One body's wheels, drawn against simulated, watched frame by frame.
struct WheelWatch {
    WheelSystem* wheels;
    GameObject& chassis;
    VehicleController* steeredBy;  // the truck, for its steer angle; null on a trailer
    // One entry per wheel, in the wheel system's own index order. The spins add up signed radians
    // since construction, and rolled adds up signed distance; the last values hold the previous
    // frame's readings.
    std::vector<float> drawnSpin, simSpin, lastDrawn, lastSim, rolled;
    std::vector<Vec3> lastCentre;
    // Largest errors over all wheels and frames so far, so one bad frame is enough to fail
    // expectTrue.
    float worstOffset = 0, worstGround = 0, worstSteer = 0;

    // Takes the current pose as the baseline, so build it before the first frame to be measured.
    // Later calls to look add only what changed since.
    WheelWatch(WheelSystem* w, GameObject& c, VehicleController* s) : wheels(w), chassis(c), steeredBy(s) {
        const size_t n = size_t(w->count());
        drawnSpin.assign(n, 0);
        simSpin.assign(n, 0);
        lastDrawn.assign(n, 0);
        lastSim.assign(n, 0);
        rolled.assign(n, 0);
        lastCentre.assign(n, {});
        for (int i = 0; i < w->count(); ++i) {
            lastCentre[size_t(i)] = pivot(i).transform().position();
            lastDrawn[size_t(i)] = spinOf(i);
            lastSim[size_t(i)] = w->raycastVehicle()->getWheelInfo(i).m_rotation;
        }
    }
    GameObject& pivot(int i) const { return *wheels->spec(i).model.get(); }
    // Degrees the wheel's axle is turned from the body's, positive right.
    static float headingOf(const Vec3& axle) { return std::atan2(-axle.z, axle.x) * Quat::kRadToDeg; }
    // The drawn wheel's roll about its axle, with its steer taken out.
    float spinOf(int i) const {
        Quat local = chassis.transform().rotation().inverse() * pivot(i).transform().rotation();
        Quat steer = Quat::euler({0, headingOf(local * Vec3::right()), 0});
        Vec3 u = (steer.inverse() * local) * Vec3::up();
        return std::atan2(u.z, u.y);
    }
    // Call once after each simulated frame. The drawn roll is known only within one turn, so a
    // wheel turning more than half a turn between calls would be counted wrongly.
    void look(World& w, float groundY) {
        btRaycastVehicle& v = *wheels->raycastVehicle();
        for (int i = 0; i < wheels->count(); ++i) {
            SCOPED_TRACE(pivot(i).name);
            GameObject* tyre = w.findByName(pivot(i).name + "Tyre");
            // A failed ASSERT leaves only this function: the remaining wheels are skipped for the
            // frame, and the caller carries on.
            ASSERT_NE(tyre, nullptr) << "no tyre under " << pivot(i).name;
            // Recomputes the wheel's pose from the chassis body itself; false means not taking the
            // interpolated motion state pose.
            v.updateWheelTransform(i, false);
            btVector3 c = v.getWheelTransformWS(i).getOrigin();
            Vec3 drawn = tyre->transform().position();
            worstOffset = std::fmax(worstOffset, Vec3::distance(drawn, {c.x(), c.y(), c.z()}));
            float radius = tyre->transform().lossyScale().x / 2;
            // For a wheel resting on the road, centre height less radius equals the road height,
            // so both floating and sinking show up as error.
            worstGround = std::fmax(worstGround, std::fabs(drawn.y - radius - groundY));
            float heading = headingOf(chassis.transform().inverseTransformDirection(pivot(i).transform().right()));
            // Unsteered wheels and those of a trailer must point straight along their body, so
            // their wanted heading is 0 degrees.
            float want = steeredBy && wheels->spec(i).steered ? steeredBy->steerAngle() : 0.0f;
            worstSteer = std::fmax(worstSteer, std::fabs(heading - want));
            float d = spinOf(i), s = v.getWheelInfo(i).m_rotation;
            // Only the drawn roll needs wrapping, as Bullet's m_rotation keeps accumulating past a
            // full turn.
            drawnSpin[size_t(i)] += wrapped(d - lastDrawn[size_t(i)]);
            simSpin[size_t(i)] += s - lastSim[size_t(i)];
            lastDrawn[size_t(i)] = d;
            lastSim[size_t(i)] = s;
            // How far the wheel rolled: its travel along the way it points.
            Vec3 ahead = pivot(i).transform().right().cross(chassis.transform().up());
            Vec3 centre{c.x(), c.y(), c.z()};
            // The dot product drops sideways slip and goes negative when backing, matching the
            // sign of the spin.
            rolled[size_t(i)] += (centre - lastCentre[size_t(i)]).dot(ahead);
            lastCentre[size_t(i)] = centre;
        }
    }
    void expectTrue(const char* phase) const {
        SCOPED_TRACE(phase);
        EXPECT_LT(worstOffset, 0.03f) << "a drawn wheel is away from its simulated one";
        EXPECT_LT(worstGround, 0.03f) << "a drawn wheel is off the road";
        EXPECT_LT(worstSteer, 0.5f) << "a drawn wheel points elsewhere than its simulated one";
        for (int i = 0; i < wheels->count(); ++i) {
            SCOPED_TRACE(pivot(i).name);
            const float r = wheels->spec(i).radius;
            // The slack grows with the turning done: after 40 rad simulated, the drawn wheel may
            // differ by 0.05 + 1.2 = 1.25 rad.
            EXPECT_NEAR(drawnSpin[size_t(i)], simSpin[size_t(i)], 0.05f + 0.03f * std::fabs(simSpin[size_t(i)]));
            const float way = rolled[size_t(i)];
            // Spin times radius is the length of tread laid down. Over 10 m of travel it may
            // differ by 1.3 m, which leaves room for tyre slip.
            EXPECT_NEAR(drawnSpin[size_t(i)] * r, way, 0.3f + 0.1f * std::fabs(way))
                << "the drawn wheel turns as it rolls along the road";
        }
    }
};

struct Phase {
    const char* name;
    float throttle, brake, steer, seconds;
    int direction;  // +1 forwards, -1 backwards, 0 at rest
};

// The whole rig over a phase: wheels, hitch, and that it moved as asked.
void drive(RealRig& rig, const Phase& p) {
    SCOPED_TRACE(p.name);
    World& w = rig.world();
    std::vector<WheelWatch> watches;
    // The truck is always entry 0; entry 1 exists only when hitched, so the checks at the end must
    // test hitched before using it.
    watches.emplace_back(rig.truck->wheelSystem(), *rig.truckObject, rig.truck);
    if (rig.hitched) watches.emplace_back(rig.trailer->wheelSystem(), *rig.trailerObject, nullptr);
    GameObject* plate = w.findByName(rig.truckObject->name + "ModelFifthWheel");
    ASSERT_NE(plate, nullptr);
    rig.hands(p.throttle, p.brake, p.steer);
    float gap = 0, drawnGap = 0, travelled = 0;
    Vec3 at = rig.truckObject->transform().position();
    for (int i = 0, n = int(p.seconds / World::kFixedStep); i < n; ++i) {
        rig.frame();
        for (WheelWatch& ww : watches) ww.look(w, RealRig::kPad.y);
        Vec3 now = rig.truckObject->transform().position();
        // Summed frame by frame, so a curved path counts at its full length rather than as the
        // straight line between its ends.
        travelled += Vec3::distance(now, at);
        at = now;
        if (!rig.hitched) continue;
        gap = std::fmax(gap, Vec3::distance(rig.truck->fifthWheelWorld(), rig.trailer->kingpinWorld()));
        const Transform& pt = plate->transform();
        // The plate's position is its centre, so half its height along its own up axis reaches the
        // face the kingpin should meet.
        Vec3 plateTop = pt.position() + pt.up() * (pt.lossyScale().y / 2);
        drawnGap = std::fmax(drawnGap, Vec3::distance(plateTop, rig.trailer->kingpinWorld()));
    }
    if (p.direction != 0) {
        EXPECT_GT(travelled, 5.0f) << "the rig did not get going";
        // Multiplying by the direction lets one bound serve both ways: -3 when reversing becomes 3
        // and passes.
        EXPECT_GT(rig.truck->signedSpeed * float(p.direction), 2.0f);
    }
    watches[0].expectTrue("truck");
    if (rig.hitched) {
        watches[1].expectTrue("trailer");
        EXPECT_LT(gap, 0.05f) << "the kingpin left the fifth wheel";
        EXPECT_LT(drawnGap, 0.05f) << "the drawn trailer is off the drawn fifth wheel";
    }
}

// Rays at a body from every side (and from above) meet its solid shape
// where they meet its drawing.
void expectSolidAsDrawn(RealRig& rig, GameObject& body) {
    SCOPED_TRACE(body.name);
    const Transform& t = body.transform();
    std::vector<MeshRenderer*> parts = rig.drawnShape(body);
    ASSERT_FALSE(parts.empty());
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (MeshRenderer* r : parts) {
        Mat4 m = r->localToWorld();
        // The bits of c choose the corner of the unit shape: c = 5 gives (0.5, -0.5, 0.5).
        for (int c = 0; c < 8; ++c) {
            Vec3 p = t.inverseTransformPoint(
                m.transformPoint({c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f}));
            lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
            hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        }
    }
    const Vec3 mid = (lo + hi) * 0.5f, size = hi - lo;
    struct Ray {
        Vec3 dir, offset;  // body frame
    };
    std::vector<Ray> rays;
    // Three rays for each of five directions, 15 in all. Offsets of 0.3 of the size keep them
    // inside the outline, whose edge lies at 0.5.
    for (int k = -1; k <= 1; ++k) {
        Vec3 along{0, 0, 0.3f * size.z * float(k)}, up{0, 0.3f * size.y * float(k), 0};
        rays.push_back({{1, 0, 0}, along});
        rays.push_back({{-1, 0, 0}, along});
        rays.push_back({{0, -1, 0}, along});
        rays.push_back({{0, 0, 1}, up});
        rays.push_back({{0, 0, -1}, up});
    }
    int hits = 0;
    for (const Ray& r : rays) {
        Vec3 dir = t.rotation() * r.dir;
        // Starting 40 units back with a reach of 80 covers the body equally on both sides of its
        // middle.
        Vec3 from = t.transformPoint(mid + r.offset) - dir * 40.0f;
        float drawn = RealRig::drawnHit(parts, from, dir), solid = rig.solidHit(body, from, dir, 80.0f);
        SCOPED_TRACE(::testing::Message() << "ray " << r.dir.x << "," << r.dir.y << "," << r.dir.z << " at "
                                          << r.offset.y << "," << r.offset.z);
        // A ray that misses gives a non-finite distance. Missing is fine, but only if the drawing
        // and the solid shape are both missed.
        ASSERT_EQ(std::isfinite(drawn), std::isfinite(solid)) << "drawn " << drawn << ", solid " << solid;
        if (!std::isfinite(drawn)) continue;
        ++hits;
        EXPECT_NEAR(solid, drawn, 0.10f) << "the solid shape is not where the body is drawn";
    }
    // Without this floor, rays that all missed both shapes would pass without comparing anything.
    EXPECT_GE(hits, 10);
}

TEST(RigPoses, EveryRigIsDrawnWhereItIsSimulated) {
    RealRig rig;
    // The order matters: each phase starts from the motion the one before it left.
    const Phase phases[] = {
        {"parked", 0, 0, 0, 1.0f, 0},
        {"driving", 0.5f, 0, 0.35f, 6.0f, 1},
        {"stopping", 0, 1, 0, 5.0f, 0},
        {"reversing", 0, 1, -0.2f, 6.0f, -1},
    };
    for (int truck = 0; truck < RealRig::kTrucks; ++truck) {
        // Look -1 is the truck on its own, with no trailer attached and no variant shown.
        for (int look = -1; look < RealRig::kLooks; ++look) {
            SCOPED_TRACE(::testing::Message() << "truck " << truck << ", trailer look " << look);
            rig.use(truck, look);
            ASSERT_EQ(rig.trailer->attached(), look >= 0);
            for (int v = 0; v < RealRig::kLooks; ++v)
                EXPECT_EQ(rig.object(rig.trailerObject->name + "Variant" + std::to_string(v)).activeInHierarchy(),
                          v == look)
                    << "look " << v;
            expectSolidAsDrawn(rig, *rig.truckObject);
            if (look >= 0) expectSolidAsDrawn(rig, *rig.trailerObject);
            for (const Phase& p : phases) {
                // Run outside drive, which would demand matching wheels under hard braking. It
                // also keeps the forward roll out of the distance that the reversing phase must
                // cover.
                if (std::string(p.name) == "stopping") {
                    rig.hands(0, 1, 0);
                    rig.run(p.seconds);  // to a standstill; reversing starts from here
                    continue;
                }
                drive(rig, p);
            }
        }
    }
}

}  // namespace
}  // namespace hl::test
