#include "engine/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace hl {
namespace {
// Bullet's heightfield reads the heights where they lie; the shape keeps its
// own copy so a later change of the component's field cannot pull them away
// under it.
struct HeightStorage {
    std::vector<float> data;
};
class OwningHeightfield : private HeightStorage, public btHeightfieldTerrainShape {
public:
    OwningHeightfield(int columns, int rows, std::vector<float> h, float lo, float hi)
        : HeightStorage{std::move(h)}, btHeightfieldTerrainShape(columns, rows, data.data(), lo, hi, 1, false) {}

    float highestWithin(float x0, float z0, float x1, float z1) const {
        // The samples of every cell the box reaches into, and one more all
        // round so rounding at a cell's edge never leaves one out.
        const btVector3& s = getLocalScaling();
        auto first = [](float v, float scale, btScalar half) {
            return static_cast<int>(std::floor(v / scale + half)) - 1;
        };
        auto last = [](float v, float scale, btScalar half) {
            return static_cast<int>(std::ceil(v / scale + half)) + 1;
        };
        const int i0 = std::max(first(x0, s.x(), m_width / 2), 0);
        const int i1 = std::min(last(x1, s.x(), m_width / 2), m_heightStickWidth - 1);
        const int j0 = std::max(first(z0, s.z(), m_length / 2), 0);
        const int j1 = std::min(last(z1, s.z(), m_length / 2), m_heightStickLength - 1);
        float top = -INFINITY;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) top = std::max(top, data[static_cast<size_t>(j * m_heightStickWidth + i)]);
        return (top - m_localOrigin.y()) * s.y();
    }
};

std::pair<float, float> range(const std::vector<float>& h) {
    auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    return {*lo, *hi};
}
}  // namespace

bool TerrainCollider::gridShaped() const {
    return columns >= 2 && rows >= 2 && cellSize > 0 && std::isfinite(cellSize) &&
           heights.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
}

std::string TerrainCollider::problem() const {
    if (columns < 2 || rows < 2) return "needs at least 2 x 2 samples";
    if (!(cellSize > 0) || !std::isfinite(cellSize)) return "needs a cell size above 0";
    if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows))
        return "has " + std::to_string(heights.size()) + " heights for " + std::to_string(columns) + " x " +
               std::to_string(rows) + " samples";
    for (float h : heights)
        if (!std::isfinite(h)) return "has a height that is not a number";
    return {};
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(const Vec3& scale, bool movable) const {
    if (std::string p = problem(); !p.empty()) {
        Log::write("terrain collider " + p + "; it is left out of physics", this);
        return nullptr;
    }
    if (movable) {
        Log::write("terrain collider cannot move with a body; it is left out of physics", this);
        return nullptr;
    }
    auto [lo, hi] = range(heights);
    auto shape = std::make_unique<OwningHeightfield>(columns, rows, heights, lo, hi);
    shape->setLocalScaling(btVector3(cellSize * scale.x, scale.y, cellSize * scale.z));
    return shape;
}

float TerrainCollider::volume(const Vec3&) const { return 0; }

float TerrainCollider::highestWithin(const btCollisionShape& shape, float x0, float z0, float x1, float z1) {
    return static_cast<const OwningHeightfield&>(shape).highestWithin(x0, z0, x1, z1);
}

Vec3 TerrainCollider::localCenter() const {
    // Bullet centres a heightfield on the middle of its box.
    if (!problem().empty()) return {};
    auto [lo, hi] = range(heights);
    return {static_cast<float>(columns - 1) * cellSize * 0.5f, (lo + hi) * 0.5f,
            static_cast<float>(rows - 1) * cellSize * 0.5f};
}

bool TerrainCollider::covers(Vec2 p) const {
    const Vec3 o = transform().position();
    const float u = (p.x - o.x) / cellSize, v = (p.y - o.z) / cellSize;
    return u >= 0 && v >= 0 && u <= static_cast<float>(columns - 1) && v <= static_cast<float>(rows - 1);
}

float TerrainCollider::heightAt(Vec2 p) const {
    // Asked every physics step: only the grid's shape is checked here, not
    // every height of it (a height that is not a number makes the answer
    // one where it is read).
    if (!gridShaped()) return NAN;
    const Vec3 o = transform().position();
    const float u = std::clamp((p.x - o.x) / cellSize, 0.0f, static_cast<float>(columns - 1));
    const float v = std::clamp((p.y - o.z) / cellSize, 0.0f, static_cast<float>(rows - 1));
    const int i = std::min(static_cast<int>(u), columns - 2), j = std::min(static_cast<int>(v), rows - 2);
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    const float h00 = sample(i, j), h10 = sample(i + 1, j), h01 = sample(i, j + 1), h11 = sample(i + 1, j + 1);
    // The two triangles either side of the south-east to north-west diagonal.
    const float h = fu + fv <= 1 ? h00 + fu * (h10 - h00) + fv * (h01 - h00)
                                 : h11 + (1 - fu) * (h01 - h11) + (1 - fv) * (h10 - h11);
    return o.y + h;
}

void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
    t.field("columns", &TerrainCollider::columns);
    t.field("rows", &TerrainCollider::rows);
    t.field("cellSize", &TerrainCollider::cellSize);
    t.field("heights", &TerrainCollider::heights);
}

}  // namespace hl
