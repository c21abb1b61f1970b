#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl {

class World;
template <class T>
class TypeBuilder;

// What a camera paints before the scene.
enum class CameraClearFlags {
    Skybox,      // the sky gradient
    SolidColor,  // backgroundColor
    DepthOnly,   // keeps what cameras of lower depth drew
};

// A view into the scene. The app draws every live camera in order of depth
// (lowest first) from the camera's own pose: it looks along its forward axis,
// and the scale of its transform does not matter.
//
// Screen points are in pixels with the origin at the bottom left, like the
// touches of Input; viewport points run 0..1 over the screen. In both, z is
// the distance in front of the camera along its forward axis (world units);
// a point with z <= 0 is behind the camera and not on screen.
class Camera : public Component {
public:
    struct Ray {
        Vec3 origin;
        Vec3 direction;  // unit length
    };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;  // draw order: lower first

    // The live camera on an active object tagged "MainCamera", else the first
    // live camera of the scene, else none.
    static Camera* main(World& world);

    // The planes and angle as drawn: a scene may hold any numbers, the
    // projection always gets usable ones (field of view 1..179 degrees,
    // near plane above 0, far plane beyond the near plane).
    float drawnFieldOfView() const;
    float drawnNearPlane() const;
    float drawnFarPlane() const;

    // World to view space (the inverse of the camera's pose).
    Mat4 viewMatrix() const;
    // View space to clip space for a screen of the given aspect (width/height).
    Mat4 projectionMatrix(float aspect) const;
    // Both, for a screen of the given size in pixels.
    Mat4 viewProjectionMatrix(Vec2 screenSize) const;

    Vec3 worldToViewportPoint(const Vec3& world, float aspect) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport, float aspect) const;
    Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
    Vec3 screenToWorldPoint(const Vec3& screen, Vec2 screenSize) const;
    // The ray from the camera through a screen point (touch picking).
    Ray screenPointToRay(Vec2 screen, Vec2 screenSize) const;

    // The same on the screen the app reports to the world's render registry.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(Vec2 screen) const;

    static void reflect(TypeBuilder<Camera>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Vec2 screenSize() const;
};

}  // namespace hl
