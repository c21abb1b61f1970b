/*
 * Keeps its object on a sphere round the target, turned by pointer drags. onEnable() seeds yaw and
 * tilt from the object's present rotation; onAfterFrame() then adds the drag, limits the tilt,
 * rebuilds the whole pose from those two angles and may bring the camera in. Without a target it
 * leaves the object where it is.
 */
#include "vehicle/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "vehicle/CameraObstruction.h"

namespace hl {

void OrbitCamera::onEnable() {
    // Take up the orbit from where the camera stands now.
    Vec3 e = transform().eulerAngles();
    yaw_ = e.y;
    // Angles over 180 become negative, so 355 reads as -5; left as it was, the clamp below would
    // throw it to the upper limit.
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
    pitch_ = std::clamp(pitch_, yMinLimit, yMaxLimit);
    dragging_ = false;
}

void OrbitCamera::onAfterFrame() {
    GameObject* t = target.get();
    if (!t) return;
    const Input& in = world().input();
    if (in.pointerHeld()) {
        Vec2 p = in.pointer();
        // The first held frame only records the pointer, so a new press doesn't swing the view by
        // the distance from where the last drag ended.
        if (dragging_) {
            yaw_ += (p.x - lastPointer_.x) * xSpeed;
            pitch_ -= (p.y - lastPointer_.y) * ySpeed;
        }
        lastPointer_ = p;
        dragging_ = true;
    } else {
        dragging_ = false;
    }
    yaw_ = std::fmod(yaw_, 360.0f);
    pitch_ = std::clamp(pitch_, yMinLimit, yMaxLimit);
    Quat rot = Quat::euler(pitch_, yaw_, 0);
    Vec3 pos = t->transform().position() - rot * Vec3::forward() * distance;
    const Vec3 centre = t->transform().position() + Vec3::up() * kCentreHeight;
    // Swung round into a wall or down into the ground, it comes in along the
    // line to the target instead.
    if (avoidObstacles) pos = CameraObstruction::pullIn(world(), centre, pos);
    transform().setPositionAndRotation(pos, rot);
    if (fieldOfView > 0)
        if (Camera* camera = gameObject().getComponent<Camera>()) camera->fieldOfView = fieldOfView;
}

void OrbitCamera::reflect(TypeBuilder<OrbitCamera>& t) {
    t.field("target", &OrbitCamera::target)
        .field("distance", &OrbitCamera::distance)
        .field("xSpeed", &OrbitCamera::xSpeed)
        .field("ySpeed", &OrbitCamera::ySpeed)
        .field("yMinLimit", &OrbitCamera::yMinLimit)
        .field("yMaxLimit", &OrbitCamera::yMaxLimit)
        .field("fieldOfView", &OrbitCamera::fieldOfView)
        .field("avoidObstacles", &OrbitCamera::avoidObstacles);
}

}  // namespace hl
