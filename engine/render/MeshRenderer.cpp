/*
 * Keeps a drawable shape enrolled in the world's RenderRegistry while it is live, and hands that
 * registry the snapshots it compares to tell when merged static geometry is out of date.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/EnumField.h"
#include "engine/data/Registry.h"
#include "engine/render/RenderRegistry.h"

namespace hl {

Mat4 MeshRenderer::localToWorld() const {
    Mat4 m;
    // Each parent multiplies from the left, so the object's own scale, turn and shift apply first:
    // local x = 1 under a parent at x = 10 with scale 2 ends at 12.
    for (const Transform* t = &transform(); t; t = t->parent())
        m = Mat4::trs(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m;
}

// The order must follow the fields of Seen. A look field left out here could change without moving
// the static version.
MeshRenderer::Seen MeshRenderer::current() const {
    return {isStatic, transform().version(), shape, color, emissive, emissionColor, facade};
}

void MeshRenderer::onEnable() { world().system<RenderRegistry>().add(*this); }
void MeshRenderer::onDisable() { world().system<RenderRegistry>().remove(*this); }

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    enumField(t, "shape", &MeshRenderer::shape,
              {{PrimitiveShape::Box, "Box"},
               {PrimitiveShape::Cylinder, "Cylinder"},
               {PrimitiveShape::Sphere, "Sphere"},
               {PrimitiveShape::Plane, "Plane"},
               {PrimitiveShape::Wedge, "Wedge"}});
    t.field("color", &MeshRenderer::color);
    t.field("emissive", &MeshRenderer::emissive);
    t.field("emissionColor", &MeshRenderer::emissionColor);
    t.field("isStatic", &MeshRenderer::isStatic);
    t.field("facade", &MeshRenderer::facade);
}

}  // namespace hl
