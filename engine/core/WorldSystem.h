#pragma once
#include <cstdint>

namespace hl {

class World;

// A per-world service with hooks into the frame (physics, the GUI pass, the
// audio model). Systems are created on first use and live as long as their
// world; hooks run in the order the systems were created.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame() { unused(kBeginFrame); }
    // After the behaviours' fixed-step hooks, once per fixed step.
    virtual void fixedStep(float /*dt*/) { unused(kFixedStep); }
    virtual void beforeGui() { unused(kBeforeGui); }
    virtual void afterGui() { unused(kAfterGui); }
    virtual void endFrame() { unused(kEndFrame); }
    // The scene's objects are gone (a scene load replaced them).
    virtual void sceneUnloaded() {}

private:
    friend class World;
    // The frame hooks, as bits. A default hook marks itself unused when it
    // runs, and the world then leaves this system out of that hook: most
    // systems use one or two of them, and the frame would otherwise make a
    // virtual call per system and hook.
    enum Hook : uint8_t { kBeginFrame = 1, kFixedStep = 2, kBeforeGui = 4, kAfterGui = 8, kEndFrame = 16 };
    static constexpr int kHookCount = 5;
    void unused(Hook h) { unusedHooks_ |= h; }
    uint8_t unusedHooks_ = 0;
};

}  // namespace hl
