#pragma once
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/physics/Collider.h"

namespace hl {

// Rolling ground as a grid of heights: `columns` samples along x (east) by
// `rows` along z (north), `cellSize` metres apart, row by row from the south,
// the first sample at the object's position. The terrain lies unturned and
// unscaled. Physics meets the same triangles heightAt() describes (each cell
// split along the diagonal from its south-east to its north-west corner), so
// the drawn ground, the collider and any height query agree to the millimetre.
class TerrainCollider : public Collider {
public:
    int columns = 0;
    int rows = 0;
    float cellSize = 1;
    std::vector<float> heights;

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const override;
    float volume(const Vec3& scale) const override;
    Vec3 localCenter() const override;

    // The sample of column i, row j (no range check).
    float sample(int i, int j) const { return heights[static_cast<size_t>(j * columns + i)]; }
    // Whether the grid reaches over a point of the map (x, z).
    bool covers(Vec2 p) const;
    // The surface's height at a point of the map; the nearest edge's height
    // for points off the grid. NaN when the grid's shape is not valid (too
    // few samples, no cell size, heights missing) or a height read for the
    // point is not a number.
    float heightAt(Vec2 p) const;
    // The highest a shape made by makeShape() rises over the box x0..x1 by
    // z0..z1 (at least; the shape's own frame, as Bullet holds it), or
    // -infinity where the box lies off the grid.
    static float highestWithin(const btCollisionShape& shape, float x0, float z0, float x1, float z1);
    // Empty when the grid is valid; otherwise what is wrong with it.
    std::string problem() const;

    static void reflect(TypeBuilder<TerrainCollider>& t);

private:
    // The grid's shape holds together (a cheap part of problem()).
    bool gridShaped() const;
};

}  // namespace hl
