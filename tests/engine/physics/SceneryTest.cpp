#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CylinderCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// Static colliders of one square of the map share a Bullet object; each must
// still be itself to rays and contacts, and leave or come back on its own.
struct SceneryTest : PhysicsFixture {
    // A yard of posts 2 m apart in a row, all in one square.
    std::vector<GameObject*> yard(int n) {
        std::vector<GameObject*> posts;
        for (int i = 0; i < n; ++i) {
            GameObject& p = world.createObject("post" + std::to_string(i));
            p.transform().setPosition({i * 2.0f, 0.5f, 0});
            if (i % 3 == 2)
                p.addComponent<CylinderCollider>();  // not only boxes
            else
                p.addComponent<BoxCollider>();
            posts.push_back(&p);
        }
        return posts;
    }
    std::string struck(float x) {
        RaycastHit hit;
        if (!physics().raycast({x, 10, 0}, {x, -10, 0}, hit)) return "nothing";
        return hit.collider->gameObject().name;
    }
    // A crate dropped on x: the first thing it reports hitting.
    std::string landsOn(float x) {
        GameObject& c = box("crate", {x, 3, 0}, {0.5f, 0.5f, 0.5f});
        auto& rec = c.addComponent<ContactRecorder>();
        steps(60);
        std::string first = rec.hits.empty() ? "nothing" : rec.hits.front().other;
        world.destroyImmediate(c);
        steps(1);
        return first;
    }
};

TEST_F(SceneryTest, EachPartOfASharedObjectIsItsOwnColliderToRaysAndContacts) {
    ground();
    std::vector<GameObject*> posts = yard(9);
    steps(1);
    EXPECT_EQ(physics().bodyCount(), 1u) << "the ground and the posts share one object";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(struck(i * 2.0f), "post" + std::to_string(i));
    for (int i : {0, 4, 8}) EXPECT_EQ(landsOn(i * 2.0f), "post" + std::to_string(i));
    EXPECT_EQ(landsOn(1.0f), "ground") << "between two posts, the ground of the same object";
}

TEST_F(SceneryTest, PartsLeavingAndComingBackKeepEveryOtherPartTrue) {
    // Bullet fills a part's gap with the last part; every part must still
    // name its own collider after any of them goes, comes back or moves.
    struct Step {
        const char* says;
        std::function<void(std::vector<GameObject*>&)> change;
        std::vector<std::string> expected;  // what a ray finds above each post's place
    } cases[] = {
        {"a middle one hidden",
         [](std::vector<GameObject*>& p) { p[2]->setActive(false); },
         {"post0", "post1", "ground", "post3", "post4", "post5"}},
        {"the first one's collider switched off",
         [](std::vector<GameObject*>& p) { p[0]->getComponent<BoxCollider>()->setEnabled(false); },
         {"ground", "post1", "ground", "post3", "post4", "post5"}},
        {"the hidden one back",
         [](std::vector<GameObject*>& p) { p[2]->setActive(true); },
         {"ground", "post1", "post2", "post3", "post4", "post5"}},
        {"the last one destroyed",
         [this](std::vector<GameObject*>& p) { world.destroyImmediate(*p[5]); },
         {"ground", "post1", "post2", "post3", "post4", "ground"}},
        {"one moved onto the first's place and refreshed",
         [](std::vector<GameObject*>& p) {
             p[3]->transform().setPosition({0, 0.5f, 0});
             p[3]->getComponent<BoxCollider>()->refresh();
         },
         {"post3", "post1", "post2", "ground", "post4", "ground"}},
    };
    ground();
    std::vector<GameObject*> posts = yard(6);
    steps(1);
    for (auto& c : cases) {
        c.change(posts);
        steps(1);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(struck(static_cast<float>(i) * 2), c.expected[i]) << c.says << ", post " << i;
    }
    EXPECT_EQ(landsOn(2.0f), "post1");
    EXPECT_EQ(landsOn(0.0f), "post3");
}

TEST_F(SceneryTest, TheLastPartGoingTakesTheSharedObjectAndTriggersKeepTheirOwn) {
    std::vector<GameObject*> posts = yard(4);
    trigger("board", {0, 0.5f, 3}, {2, 2, 2});
    steps(1);
    EXPECT_EQ(physics().bodyCount(), 2u) << "the posts' object and the trigger's";
    for (GameObject* p : posts) world.destroyImmediate(*p);
    steps(1);
    EXPECT_EQ(physics().bodyCount(), 1u);
    EXPECT_EQ(struck(0), "nothing");
}

}  // namespace
}  // namespace hl::test
