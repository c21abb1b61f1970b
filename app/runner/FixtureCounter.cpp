/*
 * Keeps a running count and a record of each frame's input, and passes other requests straight to
 * the world, the preferences, the log or the target object. Changes to the count made here go
 * through Add(), so Increment() and Explode() share its overflow check and its ConfigError.
 * reflect() ties fields and methods to the names they are bound under.
 */
#include "app/runner/FixtureCounter.h"

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace hl {

// The fraction is dropped toward zero, so a step of 2.7 adds 2 and -2.7 adds -2. A NaN step fails
// both comparisons and is refused too.
void FixtureCounter::Increment() {
    // A step from a script may be any float; past the int range the cast
    // itself is undefined.
    if (!(step >= -2147483648.0f && step < 2147483648.0f))
        throw ConfigError("the counter's step " + std::to_string(step) + " is outside the int range");
    Add(static_cast<int>(step));
}

// The sum goes into a local first, so a refused addition leaves the count as it was.
void FixtureCounter::Add(int n) {
    int sum = 0;
    if (__builtin_add_overflow(count, n, &sum)) throw ConfigError("the counter ran past the int range");
    count = sum;
}

void FixtureCounter::ShowTarget(bool show) { target->setActive(show); }
void FixtureCounter::SaveCount() { Prefs::setInt("Count", count); }
void FixtureCounter::LoadScene(int index) { world().loadScene(index); }
void FixtureCounter::SetTimeScale(float s) { world().setTimeScale(s); }
void FixtureCounter::Say(const std::string& line) { Log::write(line, this); }
void FixtureCounter::Quit() { world().application().quit(); }

// The 100 stays in the count after the throw. If Add() itself overflows, its error comes out
// instead and the count is unchanged.
void FixtureCounter::Explode() {
    Add(100);
    throw ConfigError("the counter exploded");
}

void FixtureCounter::onFrame() {
    ++frames;
    elapsed += world().deltaTime();
    Input& in = world().input();
    // When several of these go down in one frame the later in the list wins: "c" with "space"
    // leaves "space". A frame without any keeps the previous key.
    for (const char* k : {"c", "q", "back", "space"})
        if (in.keyDown(k)) lastKey = k;
    throttle = in.axis("throttle");
    steer = in.axis("steer");
}

void FixtureCounter::reflect(TypeBuilder<FixtureCounter>& t) {
    t.field("count", &FixtureCounter::count);
    t.field("step", &FixtureCounter::step);
    t.field("label", &FixtureCounter::label);
    t.field("target", &FixtureCounter::target);
    t.field("countAtCreate", &FixtureCounter::countAtCreate);
    t.field("elapsed", &FixtureCounter::elapsed);
    t.field("frames", &FixtureCounter::frames);
    t.field("fixedSteps", &FixtureCounter::fixedSteps);
    t.field("lastKey", &FixtureCounter::lastKey);
    t.field("throttle", &FixtureCounter::throttle);
    t.field("steer", &FixtureCounter::steer);
    t.method("Increment", &FixtureCounter::Increment);
    t.method("Add", &FixtureCounter::Add);
    t.method("SetLabel", &FixtureCounter::SetLabel);
    t.method("SetStep", &FixtureCounter::SetStep);
    t.method("ShowTarget", &FixtureCounter::ShowTarget);
    t.method("SaveCount", &FixtureCounter::SaveCount);
    t.method("LoadScene", &FixtureCounter::LoadScene);
    t.method("SetTimeScale", &FixtureCounter::SetTimeScale);
    t.method("Say", &FixtureCounter::Say);
    t.method("Quit", &FixtureCounter::Quit);
    t.method("Explode", &FixtureCounter::Explode);
}

}  // namespace hl
