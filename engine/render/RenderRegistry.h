#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/math/Vec2.h"

namespace hl {

class Camera;
class Light;
class MeshRenderer;
class TerrainRenderer;
class World;

// What the app draws this frame: the live renderers, lights and cameras of a
// world (live = enabled on an active object). Components add and remove
// themselves as they become live or stop being live.
//
// The static version changes whenever the set of static renderers or the
// look or pose of one of them changed since it was last read, and only then,
// so the app rebuilds its merged static geometry only when it has to:
//
//     auto& reg = world.system<RenderRegistry>();
//     if (reg.staticVersion() != builtFor) { rebuild(reg.renderers()); builtFor = reg.staticVersion(); }
class RenderRegistry : public WorldSystem {
public:
    explicit RenderRegistry(World& world);

    // Order is stable between changes; removal moves the last entry into the
    // gap (renderers) or keeps order (lights, cameras).
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // The ground, drawn with the static scenery: joining, leaving or
    // changing moves the static version too.
    const std::vector<TerrainRenderer*>& terrains() const { return terrains_; }
    // Cameras in draw order: lowest depth first, ties in the order they went live.
    std::vector<Camera*> camerasInDrawOrder() const;

    // Checks the static renderers for changes, then returns the version.
    uint64_t staticVersion();

    // The size of the screen in pixels, set by the app when the window
    // changes; headless runs keep the reference size.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size);
    static constexpr Vec2 kReferenceScreen{1280, 720};
    // Pixels per inch of that screen, from the platform; 0 while unknown
    // (headless runs), when layouts leave physical sizes alone.
    float screenDpi() const { return screenDpi_; }
    void setScreenDpi(float dpi) { screenDpi_ = dpi > 0 ? dpi : 0; }

    // Called by the components.
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Light& l);
    void remove(Light& l);
    void add(Camera& c);
    void remove(Camera& c);
    void add(TerrainRenderer& t);
    void remove(TerrainRenderer& t);
    void terrainChanged() { ++staticVersion_; }

private:
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<TerrainRenderer*> terrains_;
    uint64_t staticVersion_ = 1;
    Vec2 screenSize_ = kReferenceScreen;
    float screenDpi_ = 0;
};

}  // namespace hl
