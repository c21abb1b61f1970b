#include "game/cameras/LookAtObject.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace hl {

void LookAtObject::onStart() {
    if (Target) return;
    if (Camera* cam = Camera::main(world())) Target = &cam->gameObject();
}

void LookAtObject::onAfterFrame() {
    // A target that went away (or a scene without a camera) leaves the
    // object as it was.
    if (GameObject* t = Target.get()) transform().lookAt(t->transform().position());
}

void LookAtObject::reflect(TypeBuilder<LookAtObject>& t) { t.field("Target", &LookAtObject::Target); }

}  // namespace hl
