#pragma once

namespace hl {

class World;

// A per-world service with hooks into the frame (physics, the GUI pass, the
// audio model). Systems are created on first use and live as long as their
// world; hooks run in the order the systems were created.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame() {}
    // After the behaviours' fixed-step hooks, once per fixed step.
    virtual void fixedStep(float /*dt*/) {}
    virtual void beforeGui() {}
    virtual void afterGui() {}
    virtual void endFrame() {}
    // The scene's objects are gone (a scene load replaced them).
    virtual void sceneUnloaded() {}
};

}  // namespace hl
