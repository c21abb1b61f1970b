#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace hl {

template <class T>
class TypeBuilder;

// The simple shapes the game is drawn with. Each fills the unit cube
// centred on its object; the transform's scale gives it its size:
//   Box       1 x 1 x 1
//   Cylinder  diameter 1 across x and z, height 1 along y
//   Sphere    diameter 1
//   Plane     1 x 1 in the x-z plane at y = 0, facing +y (ground, roads)
//   Wedge     a ramp: bottom face 1 x 1, rising from y = -0.5 at z = -0.5 to
//             y = +0.5 at z = +0.5 (kerbs, ramps, cab roofs)
enum class PrimitiveShape { Box, Cylinder, Sphere, Plane, Wedge };

// How an object looks when drawn: a lit shape in one colour, optionally
// glowing (lit lamps, job markers). Lamps switch by enabling the renderer or
// activating the object. A renderer flagged isStatic promises not to move,
// so the app may merge it with the other static ones into a few draw calls.
class MeshRenderer : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color = Color::white();
    bool emissive = false;  // drawn at full brightness in emissionColor, unlit
    Color emissionColor = Color::white();
    bool isStatic = false;
    // A static box that is a building: which kind of front (windows, doors,
    // shop fronts) the app draws on its faces; 0 is a plain box.
    int facade = 0;

    // Unit shape to world, through the parents' poses and scales.
    Mat4 localToWorld() const;

    static void reflect(TypeBuilder<MeshRenderer>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    // What the registry last saw of this renderer, to notice changes that
    // make the static batches stale.
    struct Seen {
        bool isStatic = false;
        uint64_t transformVersion = 0;
        PrimitiveShape shape = PrimitiveShape::Box;
        Color color;
        bool emissive = false;
        Color emissionColor;
        int facade = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen current() const;
    int registryIndex_ = -1;
    Seen seen_;
};

}  // namespace hl
