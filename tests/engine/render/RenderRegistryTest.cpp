/*
 * Checks that RenderRegistry lists exactly the live renderers, lights and cameras of a world, and
 * that its static version changes when the static geometry does. The tests change components
 * through the ordinary object calls (enabling, activating, destroying, loading scenes) and then
 * read the lists back; nothing is registered by hand. The static version is compared only for
 * equality between two reads, so the size of a step does not matter. A last test holds a
 * renderer's matrix to its transform hierarchy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace hl {
namespace {

// Names make the comparison independent of list order, which removal disturbs. A set also merges
// repeats, so it cannot show a renderer listed twice.
std::set<std::string> listed(RenderRegistry& reg) {
    std::set<std::string> out;
    for (MeshRenderer* r : reg.renderers()) out.insert(r->gameObject().name);
    return out;
}

TEST(RenderRegistryTest, ListsOnlyLiveRenderers) {
    World world;
    auto& reg = world.system<RenderRegistry>();
    world.createObject("road").addComponent<MeshRenderer>();
    MeshRenderer& lamp = world.createObject("lamp").addComponent<MeshRenderer>();
    lamp.setEnabled(false);
    GameObject& hidden = world.createObject("hidden");
    hidden.setActive(false);
    hidden.addComponent<MeshRenderer>();
    GameObject& truck = world.createObject("truck");
    world.createObject("cab", &truck).addComponent<MeshRenderer>();
    GameObject& templ = world.createObject("template");
    templ.addComponent<MeshRenderer>();
    // The renderer is already live when its object becomes a template, so marking has to take it
    // out of the list again.
    world.markTemplate(templ);
    EXPECT_EQ(listed(reg), (std::set<std::string>{"road", "cab"}));

    lamp.setEnabled(true);
    truck.setActive(false);  // the child goes with its parent
    EXPECT_EQ(listed(reg), (std::set<std::string>{"road", "lamp"}));

    // The clone is live although the template it was made from stays unlisted.
    world.instantiate(templ).name = "clone";
    EXPECT_EQ(listed(reg), (std::set<std::string>{"road", "lamp", "clone"}));

    world.destroy(lamp.gameObject());
    world.tick(1.0 / 60);
    EXPECT_EQ(listed(reg), (std::set<std::string>{"road", "clone"}));
}

TEST(RenderRegistryTest, RemovalKeepsTheListConsistent) {
    // Removal moves the last renderer into the gap; after any sequence of
    // removals and re-enables the list holds exactly the live renderers once.
    World world;
    auto& reg = world.system<RenderRegistry>();
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 12; ++i) all.push_back(&world.createObject(std::to_string(i)).addComponent<MeshRenderer>());
    // The order aims at the moved entries. Removing 0 puts 11 in slot 0, so removing 11 next must
    // look there and not in slot 11; 10 then takes the slot. Likewise 9 has moved to slot 5 by the
    // time it is removed.
    const int order[] = {0, 11, 5, 6, 3, 9, 1};
    for (int i : order) all[i]->setEnabled(false);
    all[5]->setEnabled(true);
    all[0]->setEnabled(true);
    all[0]->setEnabled(true);  // no change: no second entry
    std::set<std::string> expected;
    for (MeshRenderer* r : all)
        if (r->isActiveAndEnabled()) expected.insert(r->gameObject().name);
    EXPECT_EQ(listed(reg), expected);
    // Catches the double entry that the set would hide: 12 renderers, 7 disabled and 2 enabled
    // again leave 7.
    EXPECT_EQ(reg.renderers().size(), expected.size());
}

// One change applied to a prepared world, and whether staticVersion() must differ afterwards. The
// building starts static under a parent object; the truck starts dynamic.
struct StaticCase {
    const char* what;
    std::function<void(World&, MeshRenderer& building, MeshRenderer& truck, Light& lamp)> change;
    bool bumps;
};

TEST(RenderRegistryTest, StaticVersionChangesOnlyWithStaticGeometry) {
    using W = World;
    using M = MeshRenderer;
    using L = Light;
    const StaticCase cases[] = {
        {"nothing", [](W&, M&, M&, L&) {}, false},
        {"a static renderer added", [](W& w, M&, M&, L&) { w.createObject("kerb").addComponent<M>().isStatic = true; },
         true},
        {"a dynamic renderer added", [](W& w, M&, M&, L&) { w.createObject("car").addComponent<M>(); }, false},
        {"a dynamic renderer moved",
         [](W&, M&, M& t, L&) {
             t.transform().setPosition({1, 0, 0});
         },
         false},
        {"a dynamic renderer recoloured", [](W&, M&, M& t, L&) { t.color = Color::black(); }, false},
        {"a dynamic renderer disabled", [](W&, M&, M& t, L&) { t.setEnabled(false); }, false},
        {"a lamp light blinks", [](W&, M&, M&, L& l) { l.setEnabled(false); }, false},
        {"a static renderer moved",
         [](W&, M& b, M&, L&) {
             b.transform().setPosition({0, 0, 1});
         },
         true},
        {"a static renderer scaled",
         [](W&, M& b, M&, L&) {
             b.transform().setLocalScale({2, 2, 2});
         },
         true},
        {"the parent of a static renderer moved",
         [](W&, M& b, M&, L&) {
             // The building's own local position stays the same here, so the version has to follow
             // its pose in the world and not just its local values.
             b.transform().parent()->setPosition({0, 5, 0});
         },
         true},
        {"a static renderer recoloured", [](W&, M& b, M&, L&) { b.color = Color::black(); }, true},
        {"a static renderer lit", [](W&, M& b, M&, L&) { b.emissive = true; }, true},
        {"a static renderer reshaped", [](W&, M& b, M&, L&) { b.shape = PrimitiveShape::Wedge; }, true},
        {"a static renderer disabled", [](W&, M& b, M&, L&) { b.setEnabled(false); }, true},
        {"a static renderer's object deactivated", [](W&, M& b, M&, L&) { b.gameObject().setActive(false); }, true},
        {"a static renderer destroyed",
         [](W& w, M& b, M&, L&) {
             w.destroy(b.gameObject());
             // The destruction is carried out by the tick, before the version is read again.
             w.tick(1.0 / 60);
         },
         true},
        {"a dynamic renderer flagged static", [](W&, M&, M& t, L&) { t.isStatic = true; }, true},
        {"a static renderer no longer static", [](W&, M& b, M&, L&) { b.isStatic = false; }, true},
        {"flagged static and removed before anyone looked",
         [](W&, M&, M& t, L&) {
             // Both steps fall between two reads of the version, so no reader ever saw the truck
             // as static and the net change is nothing. Disabling the building does bump, because
             // it was static at the previous read.
             t.isStatic = true;
             t.setEnabled(false);
         },
         false},
    };
    for (const StaticCase& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        auto& reg = world.system<RenderRegistry>();
        GameObject& block = world.createObject("block");
        MeshRenderer& building = world.createObject("building", &block).addComponent<MeshRenderer>();
        building.isStatic = true;
        MeshRenderer& truck = world.createObject("truck").addComponent<MeshRenderer>();
        Light& lamp = world.createObject("indicator").addComponent<Light>();
        // Read only after the building has been flagged, so that the setup is already counted.
        // Otherwise its change would show up in the cases that expect none.
        uint64_t before = reg.staticVersion();
        EXPECT_EQ(reg.staticVersion(), before) << "reading twice changes nothing";
        world.tick(1.0 / 60);
        EXPECT_EQ(reg.staticVersion(), before) << "frames alone change nothing";
        c.change(world, building, truck, lamp);
        uint64_t after = reg.staticVersion();
        EXPECT_EQ(after != before, c.bumps);
        EXPECT_EQ(reg.staticVersion(), after) << "each change is reported once";
    }
}

TEST(RenderRegistryTest, AddingAStaticRendererBumpsTheVersion) {
    World world;
    auto& reg = world.system<RenderRegistry>();
    uint64_t v0 = reg.staticVersion();
    world.createObject("car").addComponent<MeshRenderer>();
    EXPECT_EQ(reg.staticVersion(), v0);
    MeshRenderer& kerb = world.createObject("kerb").addComponent<MeshRenderer>();
    kerb.isStatic = true;  // flagged after it went live, as code builds it
    uint64_t v1 = reg.staticVersion();
    EXPECT_NE(v1, v0);
    world.createObject("hidden kerb").addComponent<MeshRenderer>();
    GameObject& offScreen = world.createObject("off");
    offScreen.setActive(false);
    // The flag is set while the object is inactive, so setActive(true) alone has to bring the
    // change checked at the end.
    offScreen.addComponent<MeshRenderer>().isStatic = true;
    EXPECT_EQ(reg.staticVersion(), v1) << "an inactive static renderer is not in the batches";
    offScreen.setActive(true);
    EXPECT_NE(reg.staticVersion(), v1);
}

TEST(RenderRegistryTest, SceneLoadsEmptyTheListsButKeepKeptObjects) {
    World world;
    world.sceneList().addBuilder("city", [](World& w) {
        for (const char* house : {"house 1", "house 2", "house 3"})
            w.createObject(house).addComponent<MeshRenderer>().isStatic = true;
        w.createObject("sun").addComponent<Light>().type = LightType::Directional;
        w.createObject("cam").addComponent<Camera>();
    });
    world.sceneList().addBuilder("garage", [](World& w) { w.createObject("floor").addComponent<MeshRenderer>(); });
    // Scenes are numbered in the order their builders were added: 0 is the city, 1 the garage.
    // This call loads at once, while the loadScene(1) below takes effect during the tick.
    world.loadSceneNow(0);
    GameObject& carrier = world.createObject("carrier");
    carrier.addComponent<MeshRenderer>();
    world.keepAcrossLoads(carrier);
    auto& reg = world.system<RenderRegistry>();
    // Three houses and the carrier.
    EXPECT_EQ(reg.renderers().size(), 4u);
    EXPECT_EQ(reg.lights().size(), 1u);
    EXPECT_EQ(reg.cameras().size(), 1u);
    uint64_t v = reg.staticVersion();
    world.loadScene(1);
    world.tick(1.0 / 60);
    EXPECT_EQ(listed(reg), (std::set<std::string>{"carrier", "floor"}));
    EXPECT_TRUE(reg.lights().empty());
    EXPECT_TRUE(reg.cameras().empty());
    // The garage floor and the carrier are not static, so the difference can only come from the
    // houses leaving.
    EXPECT_NE(reg.staticVersion(), v) << "the city's static batches are stale";
}

// Depths are assigned after the cameras go live, so the draw order must use the depth at the time
// of the call. Here -1 comes first, then the two cameras at 5 in the order they were added.
TEST(RenderRegistryTest, CamerasDrawInDepthOrderAndLightsFollowTheirFlag) {
    World world;
    auto& reg = world.system<RenderRegistry>();
    Camera& hud = world.createObject("minimap").addComponent<Camera>();
    hud.depth = 5;
    Camera& main = world.createObject("main").addComponent<Camera>();
    main.depth = -1;
    Camera& mirror = world.createObject("mirror").addComponent<Camera>();
    mirror.depth = 5;
    std::vector<Camera*> order = reg.camerasInDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &main);
    EXPECT_EQ(order[1], &hud) << "equal depths keep the order they went live in";
    EXPECT_EQ(order[2], &mirror);
    hud.setEnabled(false);
    EXPECT_EQ(reg.camerasInDrawOrder().size(), 2u);

    Light& left = world.createObject("left lamp").addComponent<Light>();
    Light& right = world.createObject("right lamp").addComponent<Light>();
    left.setEnabled(false);
    // ASSERT, because the next line reads the first entry, which an empty list would not have.
    ASSERT_EQ(reg.lights().size(), 1u);
    EXPECT_EQ(reg.lights()[0], &right);
    left.setEnabled(true);
    EXPECT_EQ(reg.lights().size(), 2u);
}

// Rotations under an unevenly scaled parent make the order of multiplication matter: a matrix that
// combined the two levels wrongly would put the corners elsewhere. The transform's own
// transformPoint serves as the reference.
TEST(MeshRendererTest, LocalToWorldMatchesTheTransformHierarchy) {
    World world;
    GameObject& trailer = world.createObject("trailer");
    trailer.transform().setPosition({10, 0, -4});
    trailer.transform().setEulerAngles({0, 30, 0});
    trailer.transform().setLocalScale({2, 1, 3});
    GameObject& box = world.createObject("box", &trailer);
    box.transform().setLocalPosition({0, 1.5f, 2});
    box.transform().setLocalEulerAngles({10, 0, 5});
    box.transform().setLocalScale({2.5f, 1, 12});
    MeshRenderer& r = box.addComponent<MeshRenderer>();
    Mat4 m = r.localToWorld();
    // Points of a unit cube centred on the origin. The origin itself tests the translation alone,
    // since rotation and scale leave it in place.
    for (Vec3 corner : {Vec3{0.5f, 0.5f, 0.5f}, Vec3{-0.5f, 0.5f, -0.5f}, Vec3{0, -0.5f, 0}, Vec3{0, 0, 0}}) {
        Vec3 a = m.transformPoint(corner), b = box.transform().transformPoint(corner);
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
}

}  // namespace
}  // namespace hl
