/*
 * Circles the object round the player's truck about the world's up axis, scaling by frame time so
 * the rate holds at any frame rate.
 */
#include "game/cameras/CamRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/PlayManager.h"

namespace hl {

void CamRotation::onFrame() {
    GameObject& truck = *PlayManager::instance->playerIns;
    transform().rotateAround(truck.transform().position(), Vec3::up(), kDegreesPerSecond * Time::deltaTime());
}

void CamRotation::reflect(TypeBuilder<CamRotation>&) {}

}  // namespace hl
