#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/Gl.h"
#include "engine/math/Mat4.h"

namespace hl {

class ReversingAid;
class ShaderProgram;
class World;

// The reversing aid's paths on the ground: the truck's rear axle and the
// trailer's axle for the metres ahead of the backing rig, each a flat
// ribbon just above the road, red from where the rig would fold past
// saving, with a bar across at that point. Both go in one draw; the vertex
// storage is kept from frame to frame.
class GroundPaths {
public:
    GroundPaths();
    ~GroundPaths();
    GroundPaths(const GroundPaths&) = delete;
    GroundPaths& operator=(const GroundPaths&) = delete;

    // Draws into the bound framebuffer over the scene already drawn (its
    // depth kept), if the world's aid is showing.
    void draw(World& world, const Mat4& viewProj);
    // Changes whenever draw() would draw something else.
    static uint64_t digest(World& world);
    // The vertices of the last draw (0: nothing drawn), and its draw calls.
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int drawCalls() const { return drawCalls_; }

    struct Vertex {
        float x, y, z;
        float r, g, b, a;
    };
    // The ribbons for an aid, into `out` (cleared first).
    static void build(const ReversingAid& aid, std::vector<Vertex>& out);

private:
    static ReversingAid* aidOf(World& world);
    std::unique_ptr<ShaderProgram> program_;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;  // vertices the buffer holds
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace hl
