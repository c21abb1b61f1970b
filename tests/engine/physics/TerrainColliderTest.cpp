#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// A small lumpy grid: 5 x 4 samples, 3 m apart, its first sample at
// (10, 2, -4), with heights no plane would give, so a triangle split the
// wrong way round shows.
struct TerrainColliderTest : PhysicsFixture {
    TerrainCollider* land = nullptr;
    void SetUp() override {
        PhysicsFixture::SetUp();
        GameObject& g = world.createObject("land");
        g.transform().setPosition({10, 2, -4});
        land = &g.addComponent<TerrainCollider>();
        land->columns = 5;
        land->rows = 4;
        land->cellSize = 3;
        land->heights = {0, 1, 0, 2, 1,  //
                         3, 0, 2, 1, 0,  //
                         1, 4, 0, 0, 2,  //
                         0, 1, 3, 1, 1};
        land->refresh();
        steps(1);
    }
};

TEST_F(TerrainColliderTest, PhysicsMeetsTheGroundWhereHeightAtSaysItIs) {
    // Points inside cells on both sides of their diagonals, on edges and on
    // samples.
    const Vec2 points[] = {{10.4f, -3.7f}, {12.6f, -1.3f}, {14.9f, 0.2f}, {17.5f, 1.1f},
                           {20.8f, 4.7f},  {13.0f, -1.0f}, {16.0f, 2.0f}, {21.9f, 4.9f}};
    for (Vec2 p : points) {
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({p.x, 50, p.y}, {p.x, -50, p.y}, hit)) << p.x << ", " << p.y;
        EXPECT_NEAR(hit.point.y, land->heightAt(p), 1e-3f) << p.x << ", " << p.y;
    }
    // Samples themselves, over the terrain's own height.
    EXPECT_FLOAT_EQ(land->heightAt({13, -4}), 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(land->heightAt({16, 2}), 2.0f + 0.0f);
    EXPECT_FLOAT_EQ(land->heightAt({13, 2}), 2.0f + 4.0f);
    EXPECT_TRUE(land->covers({22, 5}));
    EXPECT_FALSE(land->covers({22.1f, 5}));
    EXPECT_FALSE(land->covers({12, -4.2f}));
}

TEST_F(TerrainColliderTest, NothingUnderABoxRisesAboveTheHighestItReports) {
    // The physics leaves out the ground under bodies clear of this height:
    // it must never be below the surface anywhere under the box.
    btCollisionObjectArray& all = physics().bulletWorld().getCollisionObjectArray();
    ASSERT_EQ(all.size(), 1);
    const btCollisionShape& shape = *all[0]->getCollisionShape();
    const btVector3 origin = all[0]->getWorldTransform().getOrigin();
    struct Box {
        float x0, z0, x1, z1;
    } boxes[] = {{10.2f, -3.9f, 10.6f, -3.5f}, {12.9f, -1.1f, 13.1f, -0.9f}, {11, -4, 22, 5},
                 {19.5f, 3.5f, 25, 8},         {15.9f, 1.9f, 16.1f, 2.1f},   {6, -8, 9, -5}};
    for (const Box& b : boxes) {
        const float top = TerrainCollider::highestWithin(shape, b.x0 - origin.x(), b.z0 - origin.z(), b.x1 - origin.x(),
                                                         b.z1 - origin.z()) +
                          origin.y();
        for (float x = b.x0; x <= b.x1; x += (b.x1 - b.x0) / 8)
            for (float z = b.z0; z <= b.z1; z += (b.z1 - b.z0) / 8)
                if (land->covers({x, z})) {
                    EXPECT_LE(land->heightAt({x, z}), top + 1e-4f) << x << ", " << z;
                }
    }
}

TEST_F(TerrainColliderTest, BoxesDroppedFromHighUpLandOnTheGround) {
    // Clear of the ground at first, then down onto it: the contact comes in
    // time, nothing falls through. (Dropped from low enough that no step
    // carries a crate past a triangle.)
    const Vec2 points[] = {{11.5f, -2.5f}, {14.5f, 0.5f}, {17.5f, 3.5f}, {20.5f, -2.5f}};
    std::vector<GameObject*> crates;
    for (Vec2 p : points) {
        GameObject& c = box("crate", {p.x, land->heightAt(p) + 2.5f, p.y}, {0.4f, 0.4f, 0.4f});
        // Straight down only: on these slopes a free crate slides off the grid.
        body(c).constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                              RigidbodyConstraints::FreezeRotation;
        crates.push_back(&c);
    }
    steps(150);
    for (size_t i = 0; i < crates.size(); ++i) {
        const Vec3 at = crates[i]->transform().position();
        const Vec2 p{at.x, at.z};
        EXPECT_GT(at.y, land->heightAt(p) - 0.05f) << "crate " << i << " fell through";
        EXPECT_LT(at.y, land->heightAt(p) + 0.6f) << "crate " << i << " never landed";
    }
}

TEST_F(TerrainColliderTest, ABadGridIsLeftOutWithTheReasonAndNoCrash) {
    struct Case {
        const char* name;
        int columns, rows;
        float cell;
        size_t heights;
        int notANumberAt;  // a height that is not a number, or -1
        const char* says;
    } cases[] = {
        {"too few samples", 1, 4, 3, 4, -1, "at least 2 x 2"},
        {"heights missing", 5, 4, 3, 19, -1, "19 heights for 5 x 4"},
        {"no cell", 5, 4, 0, 20, -1, "cell size"},
        // Column 1 of row 1: a corner of the cell the height is asked in.
        {"not a number", 5, 4, 3, 20, 6, "not a number"},
    };
    for (const Case& c : cases) {
        land->columns = c.columns;
        land->rows = c.rows;
        land->cellSize = c.cell;
        land->heights.assign(c.heights, 1.0f);
        if (c.notANumberAt >= 0) land->heights[static_cast<size_t>(c.notANumberAt)] = NAN;
        EXPECT_NE(land->problem().find(c.says), std::string::npos) << c.name << ": " << land->problem();
        EXPECT_TRUE(std::isnan(land->heightAt({12, -2}))) << c.name;
        land->refresh();
        steps(1);
        RaycastHit hit;
        EXPECT_FALSE(physics().raycast({12, 50, -2}, {12, -50, -2}, hit)) << c.name;
    }
}

}  // namespace
}  // namespace hl::test
