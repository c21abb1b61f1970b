#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Registry.h"

namespace hl {

// A test fixture for scenario scripts: a component that shows a text, for
// "text:" conditions in builds without the UI widgets' own. Registered only
// in builds with HAULAGE_TEST_TYPES.
class FixtureLabel : public Component {
public:
    std::string text;
    static void reflect(TypeBuilder<FixtureLabel>& t) { t.field("text", &FixtureLabel::text); }
};

}  // namespace hl
