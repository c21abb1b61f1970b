#pragma once

namespace hl {

// Registers the scenario steps every run knows (load, frames, wait, until,
// press, click, call, set, hold, teleport, key, expect, dump, prefs,
// clear_prefs, finger, tilt and focus) with Runner::addStep. Called once by the first Runner.
void registerBuiltinSteps();

}  // namespace hl
