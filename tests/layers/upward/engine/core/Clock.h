// A fixture for the layer check: an engine header that reaches up into the game.
#pragma once
#include "engine/core/World.h"
#include "game/flow/Clock.h"
