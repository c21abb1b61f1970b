// The shipped rigs as a player tells them apart: four trucks of four
// shapes, and the trailer each job hitches looks like its picture on the
// job panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/flow/PlayManager.h"
#include "game/missions/NewGameManager.h"
#include "tests/app/rigs/RealRig.h"

namespace hl {
namespace {

using test::RealRig;

// A body's drawn outline in its own frame: the box round its shaping parts,
// and those parts' sizes, rounded to 5 cm, in a stable order.
struct Outline {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    std::multiset<std::string> parts;
};

Outline outlineOf(RealRig& rig, GameObject& body) {
    Outline out;
    const Transform& t = body.transform();
    for (MeshRenderer* r : rig.drawnShape(body)) {
        const Mat4 m = r->localToWorld();
        Vec3 plo{1e9f, 1e9f, 1e9f}, phi{-1e9f, -1e9f, -1e9f};
        for (int c = 0; c < 8; ++c) {
            Vec3 p = t.inverseTransformPoint(
                m.transformPoint({c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f}));
            plo = {std::fmin(plo.x, p.x), std::fmin(plo.y, p.y), std::fmin(plo.z, p.z)};
            phi = {std::fmax(phi.x, p.x), std::fmax(phi.y, p.y), std::fmax(phi.z, p.z)};
        }
        out.lo = {std::fmin(out.lo.x, plo.x), std::fmin(out.lo.y, plo.y), std::fmin(out.lo.z, plo.z)};
        out.hi = {std::fmax(out.hi.x, phi.x), std::fmax(out.hi.y, phi.y), std::fmax(out.hi.z, phi.z)};
        auto cm = [](float v) { return std::to_string(int(std::lround(v * 20))); };
        Vec3 s = phi - plo;
        out.parts.insert(std::to_string(int(r->shape)) + ":" + cm(s.x) + "x" + cm(s.y) + "x" + cm(s.z));
    }
    return out;
}

TEST(RigModels, TheFourTrucksDifferInShapeNotOnlyInPaint) {
    RealRig rig;
    std::vector<Outline> trucks;
    for (int t = 0; t < RealRig::kTrucks; ++t) {
        rig.use(t, -1);
        trucks.push_back(outlineOf(rig, *rig.truckObject));
    }
    for (int a = 0; a < RealRig::kTrucks; ++a)
        for (int b = a + 1; b < RealRig::kTrucks; ++b) {
            SCOPED_TRACE(::testing::Message() << "trucks " << a << " and " << b);
            EXPECT_NE(trucks[size_t(a)].parts, trucks[size_t(b)].parts) << "the same parts in other colours";
        }
    // What sets each apart from the others: the tall one towers, the
    // long-nose one has its cab far back, the flat one is the lowest, the
    // compact one's cab is the shortest.
    auto top = [&](int t) { return trucks[size_t(t)].hi.y; };
    for (int t : {1, 2, 3}) EXPECT_GT(top(0), top(t) + 0.5f) << "truck " << t << " stands as tall as the heavy one";
    for (int t : {0, 1, 3}) EXPECT_LT(top(2), top(t)) << "truck " << t << " is lower than the flat cab";
    auto cabDepth = [&](int t) {
        GameObject& cab = rig.object("playerTruck" + std::to_string(t) + "ModelCab");
        return cab.transform().localScale().z;
    };
    auto cabBack = [&](int t) {
        GameObject& cab = rig.object("playerTruck" + std::to_string(t) + "ModelCab");
        return cab.transform().localPosition().z - cab.transform().localScale().z / 2;
    };
    for (int t : {0, 2, 3})
        EXPECT_LT(cabBack(1), cabBack(t) - 1.0f) << "the long nose puts its cab behind truck " << t << "'s";
    for (int t : {0, 1, 2})
        EXPECT_LT(cabDepth(3), cabDepth(t)) << "truck " << t << "'s cab is as short as the compact one";
}

// What the trailer look shown for a job is, from its parts: a tank is a
// long cylinder; a box is one tall box the length of the trailer; a
// flatbed is a low deck with its load on top.
std::string kindOf(RealRig& rig) {
    std::string kind = "unknown";
    const Outline o = outlineOf(rig, *rig.trailerObject);
    const float length = o.hi.z - o.lo.z;
    bool cylinder = false, tallBox = false, deck = false;
    for (MeshRenderer* r : rig.drawnShape(*rig.trailerObject)) {
        const Vec3 s = r->transform().lossyScale();
        if (r->shape == PrimitiveShape::Cylinder && s.y > 0.8f * length) cylinder = true;
        if (r->shape == PrimitiveShape::Box && s.y > 2.0f && s.z > 0.9f * length) tallBox = true;
        if (r->shape == PrimitiveShape::Box && s.y < 0.5f && s.z > 0.95f * length) deck = true;
    }
    if (cylinder)
        kind = "tank";
    else if (tallBox)
        kind = "box";
    else if (deck && o.hi.y > 3.0f)
        kind = "flatbed";
    return kind + (length > 11 ? " long" : " short");
}

TEST(RigModels, EachJobsTrailerLooksLikeItsPictureOnTheJobPanel) {
    RealRig rig;
    PlayManager& pm = *PlayManager::instance.get();
    // The panel's pictures, as the job panel draws them (a long flatbed with
    // a strapped load, a box with a stripe, a tank).
    const std::map<std::string, std::string> pictured = {
        {"trailerLong", "flatbed long"}, {"trailerBox", "box short"}, {"trailerTank", "tank short"}};
    int jobs = 0;
    for (const GameLevels& city : NewGameManager::get()._gmMissionsLevels)
        for (const Missions& m : city._missions) {
            SCOPED_TRACE(m._shipMentTitle);
            ASSERT_LT(size_t(m._trailerIndex), pm.TrailerSprite.size());
            const std::string picture = pm.TrailerSprite[size_t(m._trailerIndex)];
            ASSERT_TRUE(pictured.count(picture)) << picture;
            rig.use(3, m._trailerIndex);
            EXPECT_EQ(kindOf(rig), pictured.at(picture));
            ++jobs;
        }
    EXPECT_EQ(jobs, 20);
}

}  // namespace
}  // namespace hl
