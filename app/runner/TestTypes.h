#pragma once

namespace hl {

// Registers the scenario fixture (FixtureCounter). It is built into the
// runner_test_types library, which the shipped game does not link, so no
// scene the game loads can name it.
void registerTestTypes();

}  // namespace hl
