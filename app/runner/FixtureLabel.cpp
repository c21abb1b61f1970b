#include "app/runner/FixtureLabel.h"
