/*
 * Turns a camera's pose and lens fields into matrices, and converts points between the world, the
 * viewport and the screen. Matrices and conversions both read the lens through the drawn getters,
 * so what is drawn and what is picked agree whatever numbers a scene holds. The screen conversions
 * scale the viewport ones by the size in pixels, and the overloads without a size ask the world's
 * RenderRegistry, which a camera joins in onEnable and leaves in onDisable.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/EnumField.h"
#include "engine/data/Registry.h"
#include "engine/render/RenderRegistry.h"

namespace hl {
namespace {
constexpr float kMinNear = 0.01f;

float aspectOf(Vec2 size) {
    // Written as a negated comparison so that NaN fails it too; a screen without area counts as
    // square instead of dividing by zero.
    if (!(size.x > 0) || !(size.y > 0)) return 1;
    return size.x / size.y;
}
}  // namespace

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.findAll<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera ends the search at once, so among several the first in findAll order
        // wins.
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::drawnFieldOfView() const {
    if (!std::isfinite(fieldOfView)) return 60;
    return std::clamp(fieldOfView, 1.0f, 179.0f);
}

float Camera::drawnNearPlane() const {
    // NaN compares false with everything, so without the isfinite test it would reach the
    // projection.
    if (!std::isfinite(nearClipPlane) || nearClipPlane < kMinNear) return kMinNear;
    return nearClipPlane;
}

float Camera::drawnFarPlane() const {
    float n = drawnNearPlane();
    // The margin keeps the two planes from coinciding, which would leave the projection no depth
    // range. With near 0.3, a far plane of 0.3 becomes 300, while 0.31 stays.
    if (!std::isfinite(farClipPlane) || farClipPlane <= n * 1.001f) return n * 1000;
    return farClipPlane;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    return Mat4::rigidInverse(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    return Mat4::perspective(drawnFieldOfView(), aspect, drawnNearPlane(), drawnFarPlane());
}

Mat4 Camera::viewProjectionMatrix(Vec2 screenSize) const {
    return projectionMatrix(aspectOf(screenSize)) * viewMatrix();
}

// The conversions work in view space directly rather than through the
// projection matrix: they keep full precision at any distance and do not
// depend on the clip planes.
Vec3 Camera::worldToViewportPoint(const Vec3& world, float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    Vec3 v = viewMatrix().transformPoint(world);
    float tanHalf = std::tan(drawnFieldOfView() * 0.5f * Quat::kDegToRad);
    float z = v.z;
    // On the eye plane there is no projection; keep the numbers finite.
    float d = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    // At 60 degrees tanHalf is about 0.577, so a point 10 ahead and 5.77 up gives ny = 1, the top
    // edge. Behind the camera d is negative and the point comes out mirrored, possibly inside
    // 0..1, so callers must check z.
    float nx = v.x / (d * tanHalf * aspect);
    float ny = v.y / (d * tanHalf);
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport, float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    float tanHalf = std::tan(drawnFieldOfView() * 0.5f * Quat::kDegToRad);
    float z = viewport.z;
    // Undoes worldToViewportPoint. At z = 0 every viewport point collapses onto the camera's
    // position.
    Vec3 v{(viewport.x * 2 - 1) * z * tanHalf * aspect, (viewport.y * 2 - 1) * z * tanHalf, z};
    const Transform& t = transform();
    return t.position() + t.rotation() * v;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 size) const {
    Vec3 v = worldToViewportPoint(world, aspectOf(size));
    return {v.x * size.x, v.y * size.y, v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen, Vec2 size) const {
    float w = size.x > 0 ? size.x : 1, h = size.y > 0 ? size.y : 1;
    return viewportToWorldPoint({screen.x / w, screen.y / h, screen.z}, aspectOf(size));
}

Camera::Ray Camera::screenPointToRay(Vec2 screen, Vec2 size) const {
    Vec3 origin = transform().position();
    // Any positive depth gives the same ray; 0 would return the origin and leave no direction to
    // normalize.
    Vec3 through = screenToWorldPoint({screen.x, screen.y, 1}, size);
    return {origin, (through - origin).normalized()};
}

Vec2 Camera::screenSize() const {
    if (World* w = gameObject().world())
        if (auto* reg = w->findSystem<RenderRegistry>()) return reg->screenSize();
    return RenderRegistry::kReferenceScreen;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return worldToScreenPoint(world, screenSize()); }
Vec3 Camera::screenToWorldPoint(const Vec3& screen) const { return screenToWorldPoint(screen, screenSize()); }
Camera::Ray Camera::screenPointToRay(Vec2 screen) const { return screenPointToRay(screen, screenSize()); }

void Camera::onEnable() { world().system<RenderRegistry>().add(*this); }
void Camera::onDisable() { world().system<RenderRegistry>().remove(*this); }

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView, rules::range(1, 179));
    // The rule admits 0.0001, but drawnNearPlane raises anything below kMinNear, so the stored and
    // drawn values can differ.
    t.field("nearClipPlane", &Camera::nearClipPlane, rules::range(1e-4, 1e5));
    t.field("farClipPlane", &Camera::farClipPlane, rules::range(1e-3, 1e7));
    enumField(t, "clearFlags", &Camera::clearFlags,
              {{CameraClearFlags::Skybox, "Skybox"},
               {CameraClearFlags::SolidColor, "SolidColor"},
               {CameraClearFlags::DepthOnly, "DepthOnly"}});
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("depth", &Camera::depth, rules::range(-1000, 1000));
}

}  // namespace hl
