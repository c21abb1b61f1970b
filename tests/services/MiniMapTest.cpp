#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "services/MiniMapComponent.h"
#include "services/MiniMapItem.h"
#include "services/ServiceTypes.h"

namespace hl {
namespace {

// A small map: a 400 x 200 m plane centred at (100, 0), a truck, two markers.
struct MiniMapTest : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        registerServiceTypes();
        plane.transform().setPosition({100, 5, 0});
        plane.transform().setLocalScale({400, 1, 200});
        truck.transform().setPosition({10, 0, 20});
        map = &mapObject.addComponent<MiniMapComponent>();
        map->target = &truck;
        map->mapTransform = &plane;
        pickPoint.transform().setPosition({30, 0, 20});
        dropPoint.transform().setPosition({250, 0, 0});
        pickMarker = &pickPoint.addComponent<MiniMapItem>();
        dropMarker = &dropPoint.addComponent<MiniMapItem>();
        dropMarker->icon = "drop";
        world.tick(0.016);
    }
    World world;
    GameObject& plane = world.createObject("MapPlane");
    GameObject& truck = world.createObject("Truck");
    GameObject& mapObject = world.createObject("MiniMap");
    GameObject& pickPoint = world.createObject("PickPoint");
    GameObject& dropPoint = world.createObject("DropPoint");
    MiniMapComponent* map = nullptr;
    MiniMapItem* pickMarker = nullptr;
    MiniMapItem* dropMarker = nullptr;

    std::vector<uint64_t> markerIds() const {
        std::vector<uint64_t> ids;
        for (auto& m : map->drawModel().markers) ids.push_back(m.itemId);
        return ids;
    }
};

TEST_F(MiniMapTest, ToggleFullScreenIsReachableByName) {
    EXPECT_FALSE(map->fullScreen);
    Registry::call(*map, "ToggleFullScreen");
    EXPECT_TRUE(map->fullScreen);
    EXPECT_TRUE(map->drawModel().fullScreen);
    Registry::call(*map, "ToggleFullScreen");
    EXPECT_FALSE(map->fullScreen);
}

TEST_F(MiniMapTest, MarkersShowHideAndDestroy) {
    using Ids = std::vector<uint64_t>;
    const uint64_t pick = pickMarker->instanceId(), drop = dropMarker->instanceId();
    EXPECT_EQ(markerIds(), (Ids{pick, drop}));

    Registry::call(*pickMarker, "Hide");
    EXPECT_EQ(markerIds(), (Ids{drop}));
    Registry::call(*pickMarker, "Show");
    EXPECT_EQ(markerIds(), (Ids{pick, drop}));

    // Destroyed: off the map at once, and Show cannot bring it back.
    Registry::call(*dropMarker, "DestroyItem");
    EXPECT_EQ(markerIds(), (Ids{pick}));
    dropMarker->Show();
    EXPECT_EQ(markerIds(), (Ids{pick}));
    world.tick(0.016);
    EXPECT_EQ(dropPoint.getComponent<MiniMapItem>(), nullptr);
    EXPECT_FALSE(dropPoint.isDestroyed()) << "the marked object stays";

    // The marker of a hidden object is not drawn, even when shown.
    pickPoint.setActive(false);
    EXPECT_TRUE(markerIds().empty());
}

// The map keeps its markers as they come and go instead of looking for
// them every frame: each way of coming and going must reach it, and a
// marker shown again keeps its place in the drawing order.
TEST_F(MiniMapTest, MarkersFollowTheirObjectsComingAndGoing) {
    using Ids = std::vector<uint64_t>;
    const uint64_t pick = pickMarker->instanceId(), drop = dropMarker->instanceId();

    pickPoint.setActive(false);
    EXPECT_EQ(markerIds(), (Ids{drop}));
    pickPoint.setActive(true);
    EXPECT_EQ(markerIds(), (Ids{pick, drop})) << "back in its place, not at the end";

    dropMarker->setEnabled(false);
    EXPECT_EQ(markerIds(), (Ids{pick}));
    dropMarker->setEnabled(true);
    EXPECT_EQ(markerIds(), (Ids{pick, drop}));

    // A marker under a child goes with its parent.
    GameObject& crate = world.createObject("Crate", &dropPoint);
    const uint64_t crateId = crate.addComponent<MiniMapItem>().instanceId();
    EXPECT_EQ(markerIds(), (Ids{pick, drop, crateId}));
    dropPoint.setActive(false);
    EXPECT_EQ(markerIds(), (Ids{pick}));
    dropPoint.setActive(true);

    GameObject& copy = world.instantiate(pickPoint);
    world.tick(0.016);
    const Ids withCopy = markerIds();
    ASSERT_EQ(withCopy.size(), 4u) << "the copy brings its own marker";
    world.destroy(copy);
    world.tick(0.016);
    EXPECT_EQ(markerIds(), (Ids{pick, drop, crateId}));

    // The map itself: not drawn while off.
    EXPECT_TRUE(map->drawModel().visible);
    mapObject.setActive(false);
    EXPECT_FALSE(map->drawModel().visible);
}

TEST_F(MiniMapTest, TheDrawModelFollowsTheTarget) {
    truck.transform().setEulerAngles({0, 90, 0});  // facing +x
    MiniMapDraw d = map->drawModel();
    EXPECT_TRUE(d.visible);
    EXPECT_TRUE(d.hasTarget);
    EXPECT_EQ(d.targetPosition, (Vec2{10, 20}));
    EXPECT_NEAR(d.targetHeading, 90, 1e-3);
    EXPECT_EQ(d.view.centre, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(d.view.halfSize.x, MiniMapComponent::kStandardHalfView);
    ASSERT_TRUE(d.hasMapArea);
    EXPECT_EQ(d.mapArea.centre, (Vec2{100, 0}));
    EXPECT_EQ(d.mapArea.halfSize, (Vec2{200, 100}));
    // The pick point is in view, the drop point 240 m away is not.
    ASSERT_EQ(d.markers.size(), 2u);
    EXPECT_TRUE(d.markers[0].inView);
    EXPECT_FALSE(d.markers[1].inView);
    EXPECT_EQ(d.markers[1].icon, "drop");

    truck.transform().setPosition({240, 0, 0});
    d = map->drawModel();
    EXPECT_EQ(d.view.centre, (Vec2{240, 0}));
    EXPECT_TRUE(d.markers[1].inView);
    EXPECT_FALSE(d.markers[0].inView);
}

TEST_F(MiniMapTest, HeightAndFullScreenSetTheViewRectangle) {
    struct Case {
        const char* what;
        float height;
        bool fullScreen;
        Vec2 centre;
        float half;
    } cases[] = {
        {"standard height", 1, false, {10, 20}, 60},
        {"twice as high", 2, false, {10, 20}, 120},
        {"height 0 picks one showing the plane", 0, false, {10, 20}, 200},
        {"full screen shows the whole plane", 1, true, {100, 0}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->mapHeight = c.height;
        map->fullScreen = c.fullScreen;
        MapRect v = map->drawModel().view;
        EXPECT_EQ(v.centre, c.centre);
        EXPECT_FLOAT_EQ(v.halfSize.x, c.half);
        EXPECT_FLOAT_EQ(v.halfSize.y, c.half);
    }
}

TEST_F(MiniMapTest, AnInputSourceOverridesTheFields) {
    GameObject& other = world.createObject("OtherPlane");
    other.transform().setPosition({-50, 0, -50});
    other.transform().setLocalScale({20, 1, 20});
    Ref<GameObject> otherPlane = &other;
    map->setInputSource([otherPlane] { return MiniMapInputs{otherPlane, 0.5f}; });
    MiniMapDraw d = map->drawModel();
    EXPECT_FLOAT_EQ(d.view.halfSize.x, 30);
    EXPECT_EQ(d.mapArea.centre, (Vec2{-50, -50}));
    // A plane that was destroyed leaves the map without an area, not broken.
    world.destroyImmediate(other);
    d = map->drawModel();
    EXPECT_FALSE(d.hasMapArea);
}

TEST_F(MiniMapTest, OnlyRoadsTouchingTheViewAreDrawn) {
    map->roads = {
        MiniMapRoad{{{0, 0}, {50, 0}}, 8},         // through the view
        MiniMapRoad{{{500, 500}, {600, 500}}, 8},  // far away
        MiniMapRoad{{{74, -100}, {74, 100}}, 10},  // just outside, but its width reaches in
        MiniMapRoad{{}, 8},                        // no points
    };
    MiniMapDraw d = map->drawModel();
    ASSERT_EQ(d.roads.size(), 2u);
    EXPECT_EQ(d.roads[0].points.front(), (Vec2{0, 0}));
    EXPECT_EQ(d.roads[1].points.front(), (Vec2{74, -100}));
}

TEST_F(MiniMapTest, WithoutATargetTheViewSitsOnThePlane) {
    world.destroyImmediate(truck);
    MiniMapDraw d = map->drawModel();
    EXPECT_FALSE(d.hasTarget);
    EXPECT_EQ(d.view.centre, (Vec2{100, 0}));
    mapObject.setActive(false);
    EXPECT_FALSE(map->drawModel().visible);
}

}  // namespace
}  // namespace hl
