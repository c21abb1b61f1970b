#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hl {

class Collider;
struct Collision;

// A component with per-frame work. The world calls the hooks a behaviour
// overrides, in the order written down in docs/frame-order.md.
class Behaviour : public Component {
public:
    // Routines: started now (they run to their first wait at once), stopped
    // by id or all together; they end when the owner is destroyed or its
    // object becomes inactive.
    uint64_t startRoutine(Routine r);
    void stopRoutine(uint64_t id);
    void stopAllRoutines();

    // Delayed call of one of this behaviour's registered operations (no
    // argument) after the given seconds of game time; repeated when
    // repeatSeconds > 0.
    void invoke(const std::string& operation, float delaySeconds, float repeatSeconds = 0);
    void cancelInvoke(const std::string& operation);
    void cancelInvoke();
    bool isInvoking(const std::string& operation) const;

    bool started() const { return started_; }

protected:
    virtual void onStart() {}
    virtual void onFixedStep() { hooks_ &= ~kFixed; }
    virtual void onFrame() { hooks_ &= ~kFrame; }
    virtual void onAfterFrame() { hooks_ &= ~kAfter; }
    virtual void onGui() { hooks_ &= ~kGui; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

private:
    friend class World;
    friend class PhysicsEvents;
    static constexpr uint8_t kFixed = 1, kFrame = 2, kAfter = 4, kGui = 8;
    uint8_t hooks_ = kFixed | kFrame | kAfter | kGui;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace hl
