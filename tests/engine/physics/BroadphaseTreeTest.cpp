#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// The broadphase keeps two trees: moving things (0) and things that stay
// put (1). A city's scenery arrives in one go, a leaf at a time, and is
// gathered into one compound per square of the map, whose parts sit in a
// tree of their own. Every tree must come out balanced all the same, or
// every wheel ray searches a long chain of boxes.
struct BroadphaseTreeTest : PhysicsFixture {
    btDbvtBroadphase& broadphase() { return static_cast<btDbvtBroadphase&>(*physics().bulletWorld().getBroadphase()); }
    int depth(int set) {
        const btDbvt& t = broadphase().m_sets[set];
        return t.m_root ? btDbvt::maxdepth(t.m_root) : 0;
    }
    int leaves(int set) { return broadphase().m_sets[set].m_leaves; }
    // The scenery compounds: their parts in all, and the worst tree among
    // them against a balanced tree of its parts.
    struct Compounds {
        int objects = 0, parts = 0;
        bool balanced = true;
    };
    Compounds compounds() {
        Compounds c;
        btCollisionObjectArray& all = physics().bulletWorld().getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            if (!o->isStaticObject() || o->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) continue;
            auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            ++c.objects;
            c.parts += compound->getNumChildShapes();
            const btDbvt* tree = compound->getDynamicAabbTree();
            if (tree && tree->m_root && btDbvt::maxdepth(tree->m_root) > balancedDepth(compound->getNumChildShapes()))
                c.balanced = false;
        }
        return c;
    }
    // A street of blocks, laid in a row as a scene file lists them: the
    // order that makes an insert-built tree deepest.
    void street(const std::string& name, int n, float z) {
        constexpr float spacing = 3;
        for (int i = 0; i < n; ++i) {
            GameObject& b = world.createObject(name + std::to_string(i));
            b.transform().setPosition({i * spacing, 1, z});
            b.addComponent<BoxCollider>().size = {2, 2, 2};
        }
    }
    // Deep enough to be a chain, shallow enough for a balanced tree of n.
    static int balancedDepth(int n) { return 2 * static_cast<int>(std::ceil(std::log2(std::max(n, 2)))) + 2; }
    void expectEveryBlockFound(const std::string& name, int n, float z) {
        constexpr float spacing = 3;
        for (int i = 0; i < n; i += 7) {
            RaycastHit hit;
            ASSERT_TRUE(physics().raycast({i * spacing, 10, z}, {i * spacing, -1, z}, hit)) << name << i;
            EXPECT_EQ(hit.collider->gameObject().name, name + std::to_string(i));
            EXPECT_NEAR(hit.point.y, 2, 1e-3f);
        }
    }
};

TEST_F(BroadphaseTreeTest, SceneryLoadedAtOnceEndsUpInFewBalancedTrees) {
    constexpr int kBlocks = 2000;
    ground();
    street("block", kBlocks, 0);
    box("crate", {-5, 0.5f, -5});
    steps(3);
    // 6 km of street: one compound a square, not an object a block.
    Compounds c = compounds();
    EXPECT_EQ(c.parts, kBlocks + 1);
    EXPECT_LE(c.objects, 50);
    EXPECT_EQ(leaves(1), c.objects);
    EXPECT_TRUE(c.balanced);
    EXPECT_LE(depth(1), balancedDepth(c.objects));
    // Many steps on, Bullet's own tidying has not undone it.
    steps(150);
    EXPECT_LE(depth(1), balancedDepth(c.objects));
    expectEveryBlockFound("block", kBlocks, 0);
}

TEST_F(BroadphaseTreeTest, ABulkSpawnLaterIsRebalancedToo) {
    ground();
    street("block", 100, 0);
    steps(3);
    street("more", 1500, 10);
    steps(3);
    EXPECT_EQ(compounds().parts, 1601);
    EXPECT_TRUE(compounds().balanced);
    expectEveryBlockFound("more", 1500, 10);
    expectEveryBlockFound("block", 100, 0);

    // Scenery taken away and a few blocks added: nothing lost or left behind.
    for (int i = 0; i < 1500; ++i) world.destroyImmediate(*world.findByName("more" + std::to_string(i)));
    street("late", 10, -10);
    steps(3);
    EXPECT_EQ(compounds().parts, 111);
    expectEveryBlockFound("late", 10, -10);
    expectEveryBlockFound("block", 100, 0);
    RaycastHit hit;
    EXPECT_TRUE(physics().raycast({0, 10, 10}, {0, -1, 10}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "ground");
    EXPECT_FALSE(physics().raycast({1000, 10, 10}, {1000, -1, 10}, hit)) << "the squares the spawn filled are gone";
}

TEST_F(BroadphaseTreeTest, ManyBodiesSpawnedAtOnceAreRebalanced) {
    constexpr int kCrates = 600;
    ground();
    for (int i = 0; i < kCrates; ++i) {
        GameObject& c = box("crate" + std::to_string(i), {(i % 30) * 1.5f, 0.5f, (i / 30) * 1.5f});
        body(c).sleepThreshold = 0;  // kept awake: they stay in the moving tree
    }
    steps(3);
    EXPECT_EQ(leaves(0), kCrates);
    EXPECT_LE(depth(0), balancedDepth(kCrates));
}

}  // namespace
}  // namespace hl::test
