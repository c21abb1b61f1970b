#pragma once

namespace hl {

// Registers the scenario fixture (FixtureCounter) when the
// build has HAULAGE_TEST_TYPES; does nothing otherwise, so shipped scenes
// cannot name them.
void registerTestTypes();

}  // namespace hl
