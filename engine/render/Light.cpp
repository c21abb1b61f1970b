/*
 * Keeps a light listed in the world's RenderRegistry between onEnable and onDisable, and describes
 * its fields, with their names and allowed ranges, through reflect.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/EnumField.h"
#include "engine/data/Registry.h"
#include "engine/render/RenderRegistry.h"

namespace hl {

// Read from the transform on each call, so turning the object turns the light with no cached copy
// to refresh.
Vec3 Light::direction() const { return transform().forward(); }

void Light::onEnable() { world().system<RenderRegistry>().add(*this); }
void Light::onDisable() { world().system<RenderRegistry>().remove(*this); }

void Light::reflect(TypeBuilder<Light>& t) {
    enumField(t, "type", &Light::type,
              {{LightType::Directional, "Directional"}, {LightType::Point, "Point"}, {LightType::Spot, "Spot"}});
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity, rules::range(0, 100));
    t.field("range", &Light::range, rules::range(0, 1e5));
    t.field("spotAngle", &Light::spotAngle, rules::range(0, 179));
    t.field("skyColor", &Light::skyColor);
    t.field("horizonColor", &Light::horizonColor);
    t.field("skyAmbient", &Light::skyAmbient);
    t.field("groundAmbient", &Light::groundAmbient);
}

}  // namespace hl
