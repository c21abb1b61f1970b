/*
 * Adds the drive_to step to the runner: it checks the step's arguments, points the world's
 * autopilot at the named object and advances frames until the drive ends or the time runs out. The
 * autopilot drives in its own fixed steps, so this code starts it, watches its state and reads its
 * stats afterwards. Bad arguments or a missing truck throw ConfigError, while a drive that fails
 * or times out marks the result as failed.
 */
#include "app/autopilot/DriveToStep.h"

#include <cmath>

#include "app/autopilot/Autopilot.h"
#include "app/runner/Runner.h"
#include "engine/core/ConfigError.h"
#include "engine/core/World.h"
#include "vehicle/VehicleController.h"

namespace hl {
namespace {

const char* stateName(Autopilot::State s) {
    switch (s) {
        case Autopilot::State::Idle:
            return "idle";
        case Autopilot::State::Driving:
            return "driving";
        case Autopilot::State::Arrived:
            return "arrived";
        case Autopilot::State::Failed:
            return "failed";
    }
    return "?";
}

// An autopilot already in the scene is reused with its own settings; otherwise one with default
// settings is added on a new object.
Autopilot& pilotIn(World& world) {
    if (Autopilot* a = world.findFirst<Autopilot>()) return *a;
    return world.createObject("Autopilot").addComponent<Autopilot>();
}

void driveTo(Runner& r, const json& s, Runner::StepResult& res) {
    const json& name = s["drive_to"];
    if (!name.is_string() || name.get<std::string>().empty())
        throw ConfigError("drive_to needs an object name, got " + jsonShort(name));
    double timeout = 180;
    if (s.contains("timeout")) {
        const json& t = s["timeout"];
        if (!t.is_number() || !(t.get<double>() > 0) || !std::isfinite(t.get<double>()))
            throw ConfigError("drive_to timeout needs seconds above 0, got " + jsonShort(t));
        timeout = t.get<double>();
    }
    GameObject& target = r.object(name.get<std::string>());
    GameObject* truck = r.world().findWithTag("Player");
    if (!truck) throw ConfigError("drive_to has no truck: no active object is tagged \"Player\"");

    Autopilot& pilot = pilotIn(r.world());
    pilot.vehicle = truck;
    // Steer as this truck steers.
    if (auto* vc = truck->getComponent<VehicleController>()) {
        // Overwrites the pilot's steering values at each drive_to; a truck without a
        // VehicleController leaves them as they were.
        pilot.maxSteerAngle = vc->maxSteerAngle;
        pilot.minSteerAngle = vc->minSteerAngle;
        pilot.steerNarrowingSpeed = vc->steerNarrowingSpeed;
    }
    pilot.driveTo(target);
    // Any state but Driving ends the wait, so a failed drive does not use up the whole timeout.
    r.advanceFrames(Runner::framesFor(timeout), [&] { return pilot.state() != Autopilot::State::Driving; });
    // Read before stop(), which turns Driving into Idle and would hide that the time ran out.
    const bool stillDriving = pilot.state() == Autopilot::State::Driving;
    if (stillDriving) pilot.stop();

    const Autopilot::Stats& st = pilot.stats();
    res.detail["state"] = stillDriving ? "timed out" : stateName(pilot.state());
    res.detail["seconds"] = std::round(st.seconds * 100) / 100;
    res.detail["metres"] = std::round(st.distance);
    res.detail["top_kmh"] = std::round(st.topSpeed * 10) / 10;
    res.detail["reverses"] = st.reverses;
    if (stillDriving)
        res.fail("did not reach " + target.name + " in " +
                 jsonShort(s["timeout"].is_null() ? json(timeout) : s["timeout"]) + " s");
    else if (pilot.state() == Autopilot::State::Failed)
        res.fail(pilot.failure());
}

}  // namespace

void registerDriveToStep() {
    static bool done = false;
    if (done) return;
    done = true;
    Runner::addStep("drive_to", driveTo, {"timeout"});
}

}  // namespace hl
