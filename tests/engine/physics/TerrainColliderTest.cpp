#include <gtest/gtest.h>

#include <cmath>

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
