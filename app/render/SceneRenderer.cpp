/*
 * Draws the 3D scene of a world: merged static chunks, moving renderers by instancing, the sky and
 * the sun's shadow map. render() rebuilds the static buffers when the registry's static version
 * changes, then runs drawCamera() for each camera left by camerasToDraw(). A camera goes in a
 * fixed order: shadow map, clear, masked rectangles, static chunks, solid instances, ground paths,
 * sky, glass. drawShadows() leaves the sun's matrices and setLights() the lamp list in members
 * that later steps choose their shader by. instances_ is one shared list, refilled for the shadow
 * pass and again for the view.
 */
#include "app/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/render/GroundPaths.h"
#include "app/render/ShaderProgram.h"
#include "app/render/ShadowPass.h"
#include "app/render/ShapeMesh.h"
#include "app/render/StaticBatcher.h"
#include "app/render/TerrainMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace hl {
namespace {

// Sun, sky light and fog are worked out per vertex: the shapes are flat
// faced, so for them that is exact, and it keeps the per-pixel work (what a
// software renderer pays for) to almost nothing. Lamps (headlights, street
// lights) light per pixel, in a second build of the same program (LAMPS 1)
// used only for geometry a lamp reaches.
const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_emissive;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_viewProj;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform mat4 u_shadowMatrix;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;      // start, 1 / length
out vec3 v_color;
out vec3 v_shaded;
#if SHADOWS
out vec3 v_shadowPos;
#endif
out float v_alpha;
#if LAMPS
out vec3 v_world;
out vec3 v_normal;
out vec3 v_base;
#endif
void main() {
#if WORLD_SPACE
    // Merged static geometry is in the world already, normals and all.
    vec4 world = vec4(a_position, 1.0);
    vec3 n = a_normal;
#else
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Normals go through the inverse transpose; for a pose with scale that
    // is the matrix itself with each axis divided by its squared length.
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (a_normal / max(s2, vec3(1e-12))));
#endif
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    float sun = max(dot(n, -u_sunDir), 0.0);
    vec3 lit = a_emissive > 0.5 ? a_color.rgb : a_color.rgb * (ambient + u_sunColor * sun);
    // In shadow only the sky lights a surface. A surface turned from the sun
    // is the same either way, so it never shows the map's speckles.
    vec3 shaded = a_emissive > 0.5 || sun <= 0.0 ? lit : a_color.rgb * ambient;
#if SHADOWS
    // Looked up a little off the surface, so it does not shadow itself.
    v_shadowPos = (u_shadowMatrix * vec4(world.xyz + n * 0.06, 1.0)).xyz;
#endif
    v_alpha = a_color.a;
    gl_Position = u_viewProj * world;
    // The distance fog, by the depth along the view (a perspective clip w),
    // goes into both colours here: it starts far out, where triangles are
    // small on screen, and the pixels then pay nothing for it.
    float fog = clamp((gl_Position.w - u_fogRange.x) * u_fogRange.y, 0.0, 1.0);
    v_color = mix(lit, u_fogColor, fog);
    v_shaded = mix(shaded, u_fogColor, fog);
#if LAMPS
    v_world = world.xyz;
    // Glowing surfaces take no light: a zero normal leaves them as they are.
    v_normal = a_emissive > 0.5 ? vec3(0.0) : n;
    // Lamp light fades into the fog as the rest does.
    v_base = a_color.rgb * (1.0 - fog);
#endif
}
)";

// Mixes the two vertex colours by the shadow lookup and adds the lamps. Shadows hold full strength
// out to 0.8 of the map's half width and are gone at its edge: at 0.9 they are at half. A lamp's
// light falls with the square of what is left of its range, so halfway out a quarter remains. The
// arrays' size of 8 must stay in step with kMaxLamps, the count setLights() uploads.
const char* kLitFragment = R"(
in vec3 v_color;
in vec3 v_shaded;
in float v_alpha;
#if SHADOWS
in vec3 v_shadowPos;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowStrength;
#endif
#if LAMPS
in vec3 v_world;
in vec3 v_normal;
in vec3 v_base;
uniform int u_lampCount;
uniform vec4 u_lampPos[8];    // xyz, range
uniform vec4 u_lampColor[8];  // rgb x intensity, cosine of the cone's edge (-2: all round)
uniform vec4 u_lampDir[8];    // xyz, cosine where the cone is at full strength
#endif
out vec4 o_color;
void main() {
#if SHADOWS
    // The map covers a square round the eye; its edge fades out, past it
    // everything is in the sun.
    vec2 edge = abs(v_shadowPos.xy - 0.5) * 2.0;
    float reach = u_shadowStrength * (1.0 - smoothstep(0.8, 1.0, max(edge.x, edge.y)));
    float lit = reach > 0.0 ? texture(u_shadowMap, v_shadowPos) : 1.0;
    vec3 c = mix(v_color, v_shaded, reach * (1.0 - lit));
#else
    vec3 c = v_color;
#endif
#if LAMPS
    vec3 lamp = vec3(0.0);
    for (int i = 0; i < u_lampCount; ++i) {
        vec3 d = u_lampPos[i].xyz - v_world;
        float dist = length(d);
        if (dist >= u_lampPos[i].w) continue;
        vec3 l = d / max(dist, 1e-4);
        float fall = 1.0 - dist / u_lampPos[i].w;
        float spot = 1.0;
        if (u_lampColor[i].w > -1.5)
            spot = smoothstep(u_lampColor[i].w, u_lampDir[i].w, dot(-l, u_lampDir[i].xyz));
        lamp += u_lampColor[i].rgb * (max(dot(v_normal, l), 0.0) * fall * fall * spot);
    }
    c += v_base * lamp;
#endif
    o_color = vec4(c, v_alpha);
}
)";

// A build of the lit program: with the lamps or not, for world-space
// geometry or posed shapes, and with the sun's map or (for what lies wholly
// off it, where every pixel would find itself in the sun) without.
std::string withLamps(const char* body, bool lamps, bool worldSpace = false, bool shadows = true) {
    // The vertex and fragment halves of one program need the same lamps and shadows flags, because
    // these switch the varyings passed between them. worldSpace is read by the vertex half alone,
    // so the fragment half may leave it at its default. The defines go ahead of the body, which
    // tests them.
    return std::string("#define LAMPS ") + (lamps ? "1\n" : "0\n") + "#define WORLD_SPACE " +
           (worldSpace ? "1\n" : "0\n") + "#define SHADOWS " + (shadows ? "1\n" : "0\n") + body;
}

// One triangle made from the vertex number alone, with corners at (-1, -1), (3, -1) and (-1, 3),
// which covers the whole screen without a vertex buffer or a diagonal seam.
const char* kSkyVertex = R"(
uniform mat4 u_invViewProj;
uniform vec3 u_eye;
NOPERSPECTIVE out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The view ray through this corner. A perspective projection's inverse
    // gives every point of one depth the same w, so the ray is linear across
    // the screen: interpolated, it is exact, and the pixels need no matrix.
    vec4 q = u_invViewProj * vec4(p, 0.0, 1.0);
    v_ray = q.xyz / q.w - u_eye;
    // On the far plane: drawn after the scene, it only fills what nothing covers.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The power of 0.6 brings the zenith colour in early: a ray with a sine of 0.5 is already 0.66 of
// the way there. Below the horizon the mix reaches u_ground and stays, which lets drawCamera()
// supply that part with a plain clear.
const char* kSkyFragment = R"(
NOPERSPECTIVE in vec3 v_ray;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_groundSteepness;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_ray);
    vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_zenith, pow(dir.y, 0.6))
                          : mix(u_horizon, u_ground, clamp(-dir.y * u_groundSteepness, 0.0, 1.0));
    o_color = vec4(c, 1.0);
}
)";

// The sky the skybox clear paints; the fog fades into its horizon. Below
// the horizon it fades to the far ground as the view ray dips, fully at a
// dip (sine of the angle below the horizon) of 1 / kGroundSteepness.
constexpr Vec3 kZenith{0.28f, 0.48f, 0.80f};
constexpr Vec3 kHorizon{0.74f, 0.84f, 0.93f};
constexpr Vec3 kGroundFar{0.40f, 0.43f, 0.38f};
// At 12 the fade ends at a sine of 0.083, a little under 5 degrees below the horizon. Both
// skyRows() and the sky shader take it from here, so the rows that get painted stay in step with
// the fade.
constexpr float kGroundSteepness = 12;

// The six clip planes of a view-projection matrix, facing inwards: a point is inside a plane when
// its value there is zero or more. The tests may pass something just outside a corner of the view,
// but do not reject anything that is partly in it.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes;
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                auto& p = planes[i * 2 + s];
                float sign = s == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
            }
    }
    bool boxVisible(const Vec3& lo, const Vec3& hi) const {
        for (const auto& p : planes) {
            // The corner farthest along the plane's normal. If even that one is behind the plane,
            // the whole box is, so one corner per plane is enough.
            Vec3 v{p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z};
            if (p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3] < 0) return false;
        }
        return true;
    }
    bool sphereVisible(const Vec3& c, float r) const {
        for (const auto& p : planes) {
            // The plane's value is a distance times the normal's length, so the radius is scaled
            // by that length instead of normalising the plane.
            float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r * len) return false;
        }
        return true;
    }
};

void uniform3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// The sun: the first live directional light.
const Light* sunOf(RenderRegistry& reg) {
    for (const Light* l : reg.lights())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}
Vec3 rgb(const Color& c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

}  // namespace

// One merged piece of static geometry on the GPU. The struct only carries the GL names and has no
// destructor, so it can be copied into chunks_; deleteChunk() must be called before an entry is
// dropped or its buffers leak.
struct SceneRenderer::GpuChunk {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Vec3 lo, hi;
    float drawDistance = 0;  // 0: any distance
    // What of it may cast a shadow: its triangles less the ground's own and
    // the undersides at ground level, over the same vertices.
    GLuint casterVao = 0, casterIbo = 0;
    GLsizei casterCount = 0;
    // The casting triangles by squares of kCasterCell metres, each a run of
    // the caster buffer with its bounds: the sun's map covers far less than
    // a chunk, and only the runs it reaches go in.
    struct CasterRun {
        size_t offset = 0;  // bytes into the caster buffer
        GLsizei count = 0;
        Vec3 lo, hi;
    };
    std::vector<CasterRun> casterRuns;
    // The coarser stand-ins, after the full triangles in the same index
    // buffer, coarsest last.
    struct Coarser {
        size_t offset = 0;  // bytes into the index buffer
        GLsizei count = 0;
        float error = 0;
        float from = 0;
    };
    std::vector<Coarser> coarser;
};

struct SceneRenderer::ShapeBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct SceneRenderer::Instance {
    float model[16];
    float color[4];
    float emissive;
    int shape;
    bool mirrored;
    bool glass;  // see-through: drawn after everything solid, blended
};

namespace {
// What goes to the instance buffer per renderer: the model matrix, colour and glow.
struct GpuInstance {
    float model[16];
    float color[4];
    float emissive;
};

void vertexAttribute(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized, stride, reinterpret_cast<void*>(offset));
}

// A vertex array over its own vertex and index buffers, filled once, with
// the position and normal every mesh starts with as attributes 0 and 1. The
// array is left bound for the caller's further attributes.
template <class Vertex>
void uploadMesh(GLuint& vao, GLuint& vbo, GLuint& ibo, const std::vector<Vertex>& vertices,
                const std::vector<uint32_t>& indices) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    vertexAttribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, px));
    vertexAttribute(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, nx));
    // The index buffer binding is kept in the vertex array itself, so it is made while vao is
    // bound and must not be undone before vao is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

void deleteMesh(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

template <class Chunk>
void deleteChunk(Chunk& c) {
    deleteMesh(c.vao, c.vbo, c.ibo);
    if (c.casterVao) glDeleteVertexArrays(1, &c.casterVao);
    if (c.casterIbo) glDeleteBuffers(1, &c.casterIbo);
}

// The triangles of merged static geometry that can throw a shadow on
// something: not the ground and road surfaces (flat at ground level), nor
// the undersides of what stands on it. Those cover the whole map and would
// cost the shadow pass a full fill for nothing.
constexpr float kCasterCell = 25;

// Judged triangle by triangle: one is skipped if all three corners are under 0.3 and the first
// corner's normal is near vertical. A road at 0.05 goes, a kerb's upright side at the same height
// stays, and so does a flat roof at 4. Glowing triangles are left out too.
std::vector<uint32_t> casterTriangles(const std::vector<BatchVertex>& v, const std::vector<uint32_t>& idx) {
    constexpr float kGroundLevel = 0.3f;
    std::vector<uint32_t> out;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const BatchVertex& a = v[idx[t]];
        const BatchVertex& b = v[idx[t + 1]];
        const BatchVertex& c = v[idx[t + 2]];
        const bool low = a.py < kGroundLevel && b.py < kGroundLevel && c.py < kGroundLevel;
        const bool level = std::fabs(a.ny) > 0.9f;
        if ((low && level) || a.emissive > 0.5f) continue;
        out.insert(out.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    return out;
}

// Sorts casting triangles into runs by the square of kCasterCell metres
// their first corner lies in, and gives each run's place and bounds.
template <class Run>
std::vector<Run> casterRuns(const std::vector<BatchVertex>& v, std::vector<uint32_t>& casters) {
    struct Tri {
        long x, z;
        size_t at;
    };
    std::vector<Tri> tris;
    tris.reserve(casters.size() / 3);
    for (size_t t = 0; t + 2 < casters.size(); t += 3) {
        const BatchVertex& a = v[casters[t]];
        tris.push_back({std::lround(std::floor(a.px / kCasterCell)), std::lround(std::floor(a.pz / kCasterCell)), t});
    }
    std::stable_sort(tris.begin(), tris.end(),
                     [](const Tri& a, const Tri& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    std::vector<uint32_t> sorted;
    sorted.reserve(casters.size());
    std::vector<Run> runs;
    for (size_t k = 0; k < tris.size(); ++k) {
        if (k == 0 || tris[k].x != tris[k - 1].x || tris[k].z != tris[k - 1].z) {
            Run r;
            // The place in the sorted order, not in the incoming one. casters is swapped for the
            // sorted list at the end, and the caller must upload it after this call for the
            // offsets to match.
            r.offset = sorted.size() * sizeof(uint32_t);
            r.lo = {INFINITY, INFINITY, INFINITY};
            r.hi = {-INFINITY, -INFINITY, -INFINITY};
            runs.push_back(r);
        }
        Run& r = runs.back();
        for (size_t c = 0; c < 3; ++c) {
            const uint32_t i = casters[tris[k].at + c];
            sorted.push_back(i);
            // Filing by the first corner lets a triangle stick out of its square; the bounds are
            // taken from all three corners, so they still hold it.
            const Vec3 p{v[i].px, v[i].py, v[i].pz};
            r.lo = {std::min(r.lo.x, p.x), std::min(r.lo.y, p.y), std::min(r.lo.z, p.z)};
            r.hi = {std::max(r.hi.x, p.x), std::max(r.hi.y, p.y), std::max(r.hi.z, p.z)};
        }
        r.count += 3;
    }
    casters.swap(sorted);
    return runs;
}

}  // namespace

// Needs a current GL context, as everything here creates GL objects. The lit program comes in six
// builds: two for posed shapes, with and without lamps, and four for world-space chunks, with or
// without lamps and on or off the sun's map. Code that sets a uniform they share has to go through
// all six.
SceneRenderer::SceneRenderer() {
    lit_ = std::make_unique<ShaderProgram>(withLamps(kLitVertex, false).c_str(), withLamps(kLitFragment, false).c_str(),
                                           "lit");
    lamplit_ = std::make_unique<ShaderProgram>(withLamps(kLitVertex, true).c_str(),
                                               withLamps(kLitFragment, true).c_str(), "lamp-lit");
    litStatic_ = std::make_unique<ShaderProgram>(withLamps(kLitVertex, false, true).c_str(),
                                                 withLamps(kLitFragment, false).c_str(), "lit static");
    lamplitStatic_ = std::make_unique<ShaderProgram>(withLamps(kLitVertex, true, true).c_str(),
                                                     withLamps(kLitFragment, true).c_str(), "lamp-lit static");
    litStaticSunlit_ = std::make_unique<ShaderProgram>(withLamps(kLitVertex, false, true, false).c_str(),
                                                       withLamps(kLitFragment, false, true, false).c_str(),
                                                       "lit static off the sun's map");
    lamplitStaticSunlit_ = std::make_unique<ShaderProgram>(withLamps(kLitVertex, true, true, false).c_str(),
                                                           withLamps(kLitFragment, true, true, false).c_str(),
                                                           "lamp-lit static off the sun's map");
    sky_ = std::make_unique<ShaderProgram>(kSkyVertex, kSkyFragment, "sky");
    groundPaths_ = std::make_unique<GroundPaths>();
    shadow_ = std::make_unique<ShadowPass>();
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceBuffer_);
    shapes_.resize(ShapeMesh::kShapeCount);
    for (int s = 0; s < ShapeMesh::kShapeCount; ++s) {
        const ShapeMesh& mesh = ShapeMesh::of(static_cast<PrimitiveShape>(s));
        ShapeBuffers& b = shapes_[s];
        uploadMesh(b.vao, b.vbo, b.ibo, mesh.vertices, mesh.indices);
        b.count = static_cast<GLsizei>(mesh.indices.size());
        // Colour, glow and the four matrix columns step once per instance, not per vertex. Their
        // pointers are left unset here; drawInstances() aims them at the right part of
        // instanceBuffer_ before each draw.
        for (GLuint loc = 2; loc <= 7; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& c : chunks_) deleteChunk(c);
    for (auto& s : shapes_) deleteMesh(s.vao, s.vbo, s.ibo);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &skyVao_);
}

// Leaves out cameras tagged for the minimap, then drops those whose picture would be painted over.
// With skybox A, solid B and depth-only C in that order, B and C remain. If every camera only
// clears depth, all stay.
std::vector<Camera*> SceneRenderer::camerasToDraw(RenderRegistry& registry) {
    std::vector<Camera*> cams;
    for (Camera* c : registry.camerasInDrawOrder())
        if (!c->gameObject().compareTag("miniMapCamera")) cams.push_back(c);
    // A camera that clears the screen paints over everything drawn before it.
    for (size_t i = cams.size(); i-- > 0;)
        if (cams[i]->clearFlags != CameraClearFlags::DepthOnly) {
            cams.erase(cams.begin(), cams.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return cams;
}

// Drops the GPU copy of all static geometry and builds it anew, standing chunks first and ground
// chunks at the tail of chunks_. drawCamera() finds the ground by counting groundChunks_ back from
// the end, so that order must hold.
void SceneRenderer::rebuildStatic(RenderRegistry& registry) {
    for (auto& c : chunks_) deleteChunk(c);
    chunks_.clear();
    std::vector<BatchChunk> built = StaticBatcher::build(registry.renderers());
    // The ground goes after everything standing on it (see drawCamera).
    groundChunks_ = 0;
    for (BatchChunk& b : TerrainMesh::build(registry.terrains(), registry.renderers())) {
        built.push_back(std::move(b));
        ++groundChunks_;
    }
    for (BatchChunk& b : built) {
        GpuChunk g;
        g.lo = b.boundsMin;
        g.hi = b.boundsMax;
        g.drawDistance = b.drawDistance;
        g.count = static_cast<GLsizei>(b.indices.size());
        std::vector<uint32_t> casters = casterTriangles(b.vertices, b.indices);
        for (BatchChunk::Coarser& c : b.coarser) {
            g.coarser.push_back(
                {b.indices.size() * sizeof(uint32_t), static_cast<GLsizei>(c.indices.size()), c.error, c.from});
            b.indices.insert(b.indices.end(), c.indices.begin(), c.indices.end());
        }
        b.coarser.clear();
        uploadMesh(g.vao, g.vbo, g.ibo, b.vertices, b.indices);
        vertexAttribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex), offsetof(BatchVertex, r));
        vertexAttribute(3, 1, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), offsetof(BatchVertex, emissive));
        if (!casters.empty()) {
            g.casterRuns = casterRuns<GpuChunk::CasterRun>(b.vertices, casters);
            glGenVertexArrays(1, &g.casterVao);
            glGenBuffers(1, &g.casterIbo);
            glBindVertexArray(g.casterVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            vertexAttribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), offsetof(BatchVertex, px));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.casterIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(casters.size() * sizeof(uint32_t)),
                         casters.data(), GL_STATIC_DRAW);
            g.casterCount = static_cast<GLsizei>(casters.size());
        }
        chunks_.push_back(g);
        // The driver holds its own copy now: let ours go at once, so the
        // whole world is never held twice over.
        std::vector<BatchVertex>().swap(b.vertices);
        std::vector<uint32_t>().swap(b.indices);
    }
    glBindVertexArray(0);
    ++stats_.staticBuilds;
}

// Draws into whichever framebuffer is bound, from its lower left corner. The counters start afresh
// each call except staticBuilds, which runs on over the renderer's life.
void SceneRenderer::render(World& world, int width, int height) {
    uint64_t builds = stats_.staticBuilds;
    stats_ = {};
    stats_.staticBuilds = builds;
    RenderRegistry& reg = world.system<RenderRegistry>();
    uint64_t v = reg.staticVersion();
    if (v != builtFor_) {
        rebuildStatic(reg);
        builtFor_ = v;
    }
    stats_.staticChunks = static_cast<int>(chunks_.size());

    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so a setting left over from an earlier
    // pass would leave part of the picture or the depth uncleared.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    std::vector<Camera*> cams = camerasToDraw(reg);
    if (cams.empty()) {
        // Nothing looks at the scene (a menu-only scene between loads).
        glClearColor(0.08f, 0.09f, 0.11f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    for (Camera* c : cams) drawCamera(world, *c, width, height);
}

namespace {
// FNV-1a over the bits of what is fed in.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        // Hashes the value's raw bytes, so it suits plain numbers and pointers. A struct with
        // padding would bring in undefined bytes; the overloads below pass exactly the floats that
        // count.
        bytes(&v, sizeof v);
    }
    void add(const Color& c) { add(std::array<float, 4>{c.r, c.g, c.b, c.a}); }
    void add(const Vec3& v) { add(std::array<float, 3>{v.x, v.y, v.z}); }
    void add(const Mat4& m) { bytes(m.data(), 16 * sizeof(float)); }
};
}  // namespace

// Digests inputs the scene is drawn from: the size, the static version, the ground paths, and each
// drawn camera, each light and each moving renderer, in list order. An input newly added to the
// drawing must be fed in here too, or a change to it alone leaves the digest as it was.
uint64_t SceneRenderer::signature(World& world, int width, int height) {
    RenderRegistry& reg = world.system<RenderRegistry>();
    Digest d;
    d.add(width);
    d.add(height);
    d.add(reg.staticVersion());
    d.add(GroundPaths::digest(world));
    for (Camera* c : camerasToDraw(reg)) {
        d.add(c);
        d.add(c->viewProjectionMatrix({static_cast<float>(width), static_cast<float>(height)}));
        d.add(c->transform().position());
        d.add(static_cast<int>(c->clearFlags));
        d.add(c->backgroundColor);
        d.add(c->drawnFarPlane());
    }
    for (const Light* l : reg.lights()) {
        d.add(static_cast<int>(l->type));
        d.add(l->color);
        d.add(l->intensity);
        d.add(l->range);
        d.add(l->spotAngle);
        d.add(l->transform().position());
        d.add(l->direction());
        d.add(l->skyColor);
        d.add(l->horizonColor);
        d.add(l->skyAmbient);
        d.add(l->groundAmbient);
    }
    for (const MeshRenderer* r : reg.renderers()) {
        if (r->isStatic) continue;
        d.add(r->localToWorld());
        d.add(r->emissive);
        d.add(r->emissive ? r->emissionColor : r->color);
        d.add(static_cast<int>(r->shape));
    }
    return d.h;
}

// Finds the rows, counted from the bottom, that need the sky shader, by casting a view ray at each
// row's left end, middle and right end. The span runs from the lowest to the highest such row; a
// count of 0 means the clear colour does for the whole screen, as when the camera looks steeply
// down. Whatever cannot be worked out falls back on the full height, which costs time but leaves
// the picture right.
SceneRenderer::RowSpan SceneRenderer::skyRows(const Mat4& viewProj, const Vec3& eye, int height) {
    const RowSpan all{0, height};
    if (height <= 0) return {0, 0};
    const Mat4 inv = viewProj.inverse();
    auto dirAt = [&](float x, float y) {
        const float* m = inv.data();  // column major
        float p[4];
        for (int r = 0; r < 4; ++r) p[r] = m[r] * x + m[4 + r] * y + m[12 + r];
        // Written as a negated comparison so that NaN fails it too. The zero vector returned has
        // no length, which makes the row loop give up and return the whole screen.
        if (!(std::fabs(p[3]) > 1e-12f)) return Vec3{};
        return Vec3{p[0] / p[3], p[1] / p[3], p[2] / p[3]} - eye;
    };
    // Along a screen row the view ray's height only stays put when the
    // camera is not rolled; then the row's highest-looking pixels are at
    // its ends. A rolled camera gets the whole screen.
    const Vec3 rowStep = dirAt(1, 0) - dirAt(-1, 0);
    if (!(std::fabs(rowStep.y) <= 1e-4f * std::max(rowStep.length(), 1e-6f))) return all;
    int lo = height, hi = -1;
    for (int row = 0; row < height; ++row) {
        const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(height) * 2 - 1;
        bool sky = false;
        // The limit below is a sine of about -0.093, 0.01 past the -0.083 where the fade ends, so
        // a rounding error cannot cut off a row that still shows some fade. A ray at -0.05 counts,
        // one at -0.2 does not.
        for (float x : {-1.0f, 0.0f, 1.0f}) {
            Vec3 d = dirAt(x, y);
            const float len = d.length();
            if (!(len > 0) || !std::isfinite(len)) return all;
            // Below this the sky is the far-ground colour the clear left.
            if (d.y / len > -1 / kGroundSteepness - 0.01f) sky = true;
        }
        if (sky) {
            lo = std::min(lo, row);
            hi = row;
        }
    }
    if (hi < 0) return {0, 0};
    // A row either side for the rasteriser's rounding.
    lo = std::max(0, lo - 1);
    hi = std::min(height - 1, hi + 1);
    return {lo, hi - lo + 1};
}

// Paints the sky where nothing was drawn. It has to come after the solid geometry, and needs
// skyZenith_ and skyHorizon_ already set by drawCamera(). Leaves face culling off.
void SceneRenderer::drawSky(const Mat4& viewProj, const Camera& camera, int height) {
    const RowSpan rows = skyRows(viewProj, camera.transform().position(), height);
    if (rows.count <= 0) return;
    sky_->use();
    glUniformMatrix4fv(sky_->uniform("u_invViewProj"), 1, GL_FALSE, viewProj.inverse().data());
    uniform3(sky_->uniform("u_eye"), camera.transform().position());
    uniform3(sky_->uniform("u_zenith"), skyZenith_);
    uniform3(sky_->uniform("u_horizon"), skyHorizon_);
    uniform3(sky_->uniform("u_ground"), kGroundFar);
    glUniform1f(sky_->uniform("u_groundSteepness"), kGroundSteepness);
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1, the same as the cleared buffer, so GL_LESS would reject every
    // pixel of it. Anything drawn nearer still wins.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Rows are counted from the framebuffer's bottom, which fits because render() puts the
    // viewport at 0, 0.
    glScissor(viewport[0], rows.first, viewport[2], rows.count);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Sets the sun and ambient light in all six lit programs and the lamps in the three that have
// them, then leaves lampReach_ for lampReaches() and drawInstances() to choose programs by. It
// must run before either is used for the view.
void SceneRenderer::setLights(World& world, const Camera& camera) {
    RenderRegistry& reg = world.system<RenderRegistry>();
    Vec3 sunDir = Vec3{0.35f, -1.0f, 0.55f}.normalized();
    Vec3 sunColor{0.80f, 0.78f, 0.72f};
    const Light* sun = sunOf(reg);
    if (sun) {
        sunDir = sun->direction().normalized();
        sunColor = rgb(sun->color, std::max(0.0f, sun->intensity));
    }
    for (ShaderProgram* p : {lit_.get(), lamplit_.get(), litStatic_.get(), lamplitStatic_.get(), litStaticSunlit_.get(),
                             lamplitStaticSunlit_.get()}) {
        p->use();
        uniform3(p->uniform("u_sunDir"), sunDir);
        uniform3(p->uniform("u_sunColor"), sunColor);
        uniform3(p->uniform("u_skyAmbient"), sun ? rgb(sun->skyAmbient) : Vec3{0.42f, 0.46f, 0.52f});
        uniform3(p->uniform("u_groundAmbient"), sun ? rgb(sun->groundAmbient) : Vec3{0.24f, 0.23f, 0.21f});
    }

    // The lamps that reach nearest the eye.
    Vec3 eye = camera.transform().position();
    std::vector<std::pair<float, const Light*>> lamps;
    for (const Light* l : reg.lights()) {
        if (l->type == LightType::Directional || !(l->intensity > 0) || !(l->range > 0)) continue;
        // Ranked by the gap between the eye and the edge of the lamp's range, negative when the
        // eye is within it. A lamp 30 away with a range of 25 scores 5 and beats one 12 away with
        // a range of 4, which scores 8.
        lamps.push_back({Vec3::distance(eye, l->transform().position()) - l->range, l});
    }
    size_t n = std::min<size_t>(lamps.size(), kMaxLamps);
    std::partial_sort(lamps.begin(), lamps.begin() + static_cast<std::ptrdiff_t>(n), lamps.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    float pos[kMaxLamps * 4] = {}, col[kMaxLamps * 4] = {}, dir[kMaxLamps * 4] = {};
    lampReach_.clear();
    for (size_t i = 0; i < n; ++i) {
        const Light& l = *lamps[i].second;
        Vec3 p = l.transform().position(), d = l.direction().normalized();
        // The clamp keeps the half angle between 0.5 and 89.5 degrees. For a 60 degree spot the
        // edge lies at 30 degrees, cosine 0.866, and full strength is reached at 22.5 degrees,
        // cosine 0.924; the shader blends between the two.
        float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Quat::kDegToRad;
        lampReach_.push_back({p, l.range});
        pos[i * 4 + 0] = p.x;
        pos[i * 4 + 1] = p.y;
        pos[i * 4 + 2] = p.z;
        pos[i * 4 + 3] = l.range;
        col[i * 4 + 0] = l.color.r * l.intensity;
        col[i * 4 + 1] = l.color.g * l.intensity;
        col[i * 4 + 2] = l.color.b * l.intensity;
        col[i * 4 + 3] = l.type == LightType::Spot ? std::cos(half) : -2.0f;
        dir[i * 4 + 0] = d.x;
        dir[i * 4 + 1] = d.y;
        dir[i * 4 + 2] = d.z;
        dir[i * 4 + 3] = std::cos(half * 0.75f);
    }
    for (ShaderProgram* p : {lamplit_.get(), lamplitStatic_.get(), lamplitStaticSunlit_.get()}) {
        p->use();
        glUniform1i(p->uniform("u_lampCount"), static_cast<GLint>(n));
        glUniform4fv(p->uniform("u_lampPos"), kMaxLamps, pos);
        glUniform4fv(p->uniform("u_lampColor"), kMaxLamps, col);
        glUniform4fv(p->uniform("u_lampDir"), kMaxLamps, dir);
    }
}

// Tells whether a box overlaps the area the sun's map covers. It reads sunViewProj_, so the answer
// means something only after drawShadows() has returned true for this camera; drawCamera() asks
// only then.
bool SceneRenderer::onShadowMap(const Vec3& lo, const Vec3& hi) const {
    // Across the sun's view only: the lookup is made a few centimetres off
    // the surface, so the box is grown by a little more.
    const Vec3 pad{0.1f, 0.1f, 0.1f};
    Vec3 mn, mx;
    ShadowPass::clipBounds(sunViewProj_, lo - pad, hi + pad, mn, mx);
    return mx.x > -1 && mn.x < 1 && mx.y > -1 && mn.y < 1;
}

// Measures from each lamp to the nearest point of the box, which is the lamp itself when it is
// inside. Spots count as full spheres, so a chunk behind one may get the lamp program for nothing
// but is not left unlit.
bool SceneRenderer::lampReaches(const Vec3& lo, const Vec3& hi) const {
    for (const auto& [p, range] : lampReach_) {
        Vec3 c{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
        if ((c - p).lengthSquared() < range * range) return true;
    }
    return false;
}

void SceneRenderer::drawCamera(World& world, Camera& camera, int width, int height) {
    ++stats_.camerasDrawn;
    const Mat4 viewProj = camera.viewProjectionMatrix({static_cast<float>(width), static_cast<float>(height)});
    const Vec3 eye = camera.transform().position();
    // Goes first, since it draws into a framebuffer of its own and refills instances_; the old
    // framebuffer and viewport must be back in place before the clear below.
    const bool shadows = drawShadows(world, camera);
    // The day's sky comes with the sun.
    const Light* sun = sunOf(world.system<RenderRegistry>());
    skyZenith_ = sun ? rgb(sun->skyColor) : kZenith;
    skyHorizon_ = sun ? rgb(sun->horizonColor) : kHorizon;
    Vec3 fog = skyHorizon_;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky is painted last, where the scene left the far plane.
            // Far below the horizon it is the plain far-ground colour, which
            // a clear gives for next to nothing; the sky pass then only
            // covers the rows that hold sky or the fade into the ground.
            glClearColor(kGroundFar.x, kGroundFar.y, kGroundFar.z, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color& b = camera.backgroundColor;
            glClearColor(b.r, b.g, b.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            fog = rgb(b);
            break;
        }
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }
    // After the clear, which would wipe the mask, and before any drawing that it is to stop.
    maskHiddenRects();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our triangles wind (b - a) x (c - a) outwards, which the left-handed
    // world shows clockwise on screen.
    glFrontFace(GL_CW);

    const float far = camera.drawnFarPlane();
    for (ShaderProgram* p : {lit_.get(), lamplit_.get(), litStatic_.get(), lamplitStatic_.get(), litStaticSunlit_.get(),
                             lamplitStaticSunlit_.get()}) {
        p->use();
        glUniformMatrix4fv(p->uniform("u_viewProj"), 1, GL_FALSE, viewProj.data());
        uniform3(p->uniform("u_fogColor"), fog);
        // Fog starts at 0.35 of the far plane and is full at it. With a far plane of 1000 it
        // starts at 350, stands at half at 675 and is complete at 1000, so geometry does not pop
        // where the view ends.
        glUniform2f(p->uniform("u_fogRange"), far * 0.35f, 1.0f / (far * 0.65f));
    }
    setLights(world, camera);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_->texture());
    glActiveTexture(GL_TEXTURE0);
    for (ShaderProgram* p : {lit_.get(), lamplit_.get(), litStatic_.get(), lamplitStatic_.get(), litStaticSunlit_.get(),
                             lamplitStaticSunlit_.get()}) {
        p->use();
        glUniform1i(p->uniform("u_shadowMap"), 1);
        glUniform1f(p->uniform("u_shadowStrength"), shadows ? 1.0f : 0.0f);
        glUniformMatrix4fv(p->uniform("u_shadowMatrix"), 1, GL_FALSE, shadowMatrix_.data());
    }

    Frustum frustum(viewProj);
    // Static chunks, nearest first, so the depth test saves the most shading;
    // the ground's chunks after all the rest, as what stands on the ground
    // covers it.
    std::vector<std::pair<float, const GpuChunk*>> visible;
    const size_t firstGround = chunks_.size() - std::min(chunks_.size(), groundChunks_);
    size_t visibleStanding = 0;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        const GpuChunk& c = chunks_[i];
        if (!frustum.boxVisible(c.lo, c.hi)) continue;
        if (c.drawDistance > 0) {
            // Measured to the box's nearest point, not its middle, so a large chunk stays as long
            // as some of its box is in range.
            Vec3 near{std::clamp(eye.x, c.lo.x, c.hi.x), std::clamp(eye.y, c.lo.y, c.hi.y),
                      std::clamp(eye.z, c.lo.z, c.hi.z)};
            if ((near - eye).lengthSquared() > c.drawDistance * c.drawDistance) continue;
        }
        Vec3 mid = (c.lo + c.hi) * 0.5f;
        visible.push_back({(mid - eye).lengthSquared(), &c});
        // Ground chunks come last in chunks_, so this ends as the number of visible standing
        // chunks, which is where the ground's share of visible begins.
        if (i < firstGround) visibleStanding = visible.size();
    }
    auto nearer = [](const auto& a, const auto& b) { return a.first < b.first; };
    const auto groundFrom = visible.begin() + static_cast<std::ptrdiff_t>(visibleStanding);
    std::sort(visible.begin(), groundFrom, nearer);
    std::sort(groundFrom, visible.end(), nearer);
    // The static geometry is already in world space: the model matrix
    // attributes read as the identity.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    // A program change per chunk costs a browser's GL as much as a draw.
    const ShaderProgram* chunkProgram = nullptr;
    // What a pixel spans at one metre: a chunk's coarser stand-in goes in
    // where the most it strays from the full surface is under kCoarsePixels
    // pixels on screen.
    const float pixelAngle = 2 * std::tan(camera.drawnFieldOfView() * 0.5f * Quat::kDegToRad) /
                             static_cast<float>(std::max(height, 1));
    for (const auto& [d, c] : visible) {
        const bool lamps = lampReaches(c->lo, c->hi);
        const bool shaded = shadows && onShadowMap(c->lo, c->hi);
        const ShaderProgram* p = shaded ? (lamps ? lamplitStatic_.get() : litStatic_.get())
                                        : (lamps ? lamplitStaticSunlit_.get() : litStaticSunlit_.get());
        if (p != chunkProgram) p->use();
        chunkProgram = p;
        GLsizei count = c->count;
        size_t offset = 0;
        if (!c->coarser.empty()) {
            const Vec3 near{std::clamp(eye.x, c->lo.x, c->hi.x), std::clamp(eye.y, c->lo.y, c->hi.y),
                            std::clamp(eye.z, c->lo.z, c->hi.z)};
            const float distance = (near - eye).length();
            // With a 60 degree view and 1080 rows a pixel spans about 0.00107 at one metre, so
            // 0.107 at 100; the error allowed there is kCoarsePixels times that.
            const float allowed = kCoarsePixels * pixelAngle * distance;
            for (const GpuChunk::Coarser& k : c->coarser)
                if (k.error <= allowed && distance >= k.from) {
                    count = k.count;
                    offset = k.offset;
                }
        }
        glBindVertexArray(c->vao);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
        ++stats_.drawCalls;
        ++stats_.staticChunksDrawn;
        stats_.triangles += count / 3;
    }

    // Moving renderers, one instanced draw per shape and handedness.
    gatherInstances(world, [&](const Vec3& c, float radius) { return frustum.sphereVisible(c, radius * 0.9f); });
    // Counts what passed the view test, not every moving renderer in the world. That test takes
    // 0.9 of the longest axis as the radius; a cube of side 1 reaches 0.87 from its centre.
    stats_.dynamicRenderers = static_cast<int>(instances_.size());
    // Must come before the glass call: it sorts instances_ and fills the buffer that the glass
    // pass draws from. The glass goes last so that it blends over the sky as well.
    drawInstances(InstancePass::Solid);
    groundPaths_->draw(world, viewProj);
    stats_.drawCalls += groundPaths_->drawCalls();
    if (camera.clearFlags == CameraClearFlags::Skybox) drawSky(viewProj, camera, height);
    drawInstances(InstancePass::Glass);
}

void SceneRenderer::maskHiddenRects() {
    if (hiddenRects_.empty()) return;
        // Nearest of all: every fragment there fails the depth test before it
        // is shaded, the sky's too.
#if defined(HAULAGE_GLES)
    auto clearDepth = [](float d) { glClearDepthf(d); };
#else
    auto clearDepth = [](double d) { glClearDepth(d); };
#endif
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    clearDepth(0);
    for (const PixelRect& r : hiddenRects_) {
        glScissor(r.x, r.y, r.width, r.height);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The clear depth is lasting GL state: left at 0, the next depth clear would hide the whole
    // scene.
    clearDepth(1);
    glDisable(GL_SCISSOR_TEST);
}

// Draws the sun's shadow map round this camera and keeps its matrices for the lit programs and
// onShadowMap(). Returns false, with nothing drawn and the old matrices left in place, when there
// is no sun or it gives no light.
bool SceneRenderer::drawShadows(World& world, const Camera& camera) {
    const Light* sun = sunOf(world.system<RenderRegistry>());
    if (!sun || !(sun->intensity > 0)) return false;
    const Mat4 sunViewProj = ShadowPass::fit(sun->direction(), camera.transform().position(),
                                             camera.transform().forward());
    shadowMatrix_ = ShadowPass::toTexture(sunViewProj);
    sunViewProj_ = sunViewProj;

    // The scene may be going to an offscreen target rather than the window, so the binding is
    // asked for, not assumed to be 0.
    GLint framebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    shadow_->begin();
    ShaderProgram& depth = shadow_->depthProgram();
    // glUniform writes to the program in use, so begin() has to leave the depth program active.
    // drawInstances() relies on this as well, as it picks no program for the shadow pass.
    glUniformMatrix4fv(depth.uniform("u_viewProj"), 1, GL_FALSE, sunViewProj.data());
    // The caster vertex arrays do not enable locations 4 to 7, so these constants stand in as an
    // identity model matrix.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    for (const GpuChunk& c : chunks_) {
        if (!c.casterCount || !ShadowPass::reaches(sunViewProj, c.lo, c.hi)) continue;
        glBindVertexArray(c.casterVao);
        // Runs next to each other in the buffer go in one draw.
        size_t from = 0, bytes = 0;
        // Draws the stretch collected so far. With runs of 30, 60 and 90 indices of which the
        // middle one is out of reach, it draws 30 from byte 0 and later 90 from byte 360.
        auto flush = [&] {
            if (!bytes) return;
            const auto count = static_cast<GLsizei>(bytes / sizeof(uint32_t));
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(from));
            ++stats_.drawCalls;
            ++stats_.shadowDrawCalls;
            stats_.shadowTriangles += count / 3;
            bytes = 0;
        };
        for (const GpuChunk::CasterRun& r : c.casterRuns) {
            if (!ShadowPass::reaches(sunViewProj, r.lo, r.hi)) {
                flush();
                continue;
            }
            if (!bytes) from = r.offset;
            bytes += static_cast<size_t>(r.count) * sizeof(uint32_t);
        }
        flush();
    }
    gatherInstances(world, [&](const Vec3& c, float radius) {
        const Vec3 r{radius, radius, radius};
        return ShadowPass::reaches(sunViewProj, c - r, c + r);
    });
    const int before = stats_.drawCalls;
    drawInstances(InstancePass::Shadow);
    stats_.shadowDrawCalls += stats_.drawCalls - before;
    glBindVertexArray(0);
    shadow_->end(framebuffer, viewport);
    return true;
}

// Refills instances_ with the moving renderers that wanted() accepts, given the centre and the
// length of the longest axis in the world. The previous list is lost, so each pass must draw what
// it gathered before the next gathers.
void SceneRenderer::gatherInstances(World& world, const std::function<bool(const Vec3&, float)>& wanted) {
    instances_.clear();
    for (const MeshRenderer* r : world.system<RenderRegistry>().renderers()) {
        if (r->isStatic) continue;
        Mat4 m = r->localToWorld();
        Vec3 c{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        float radius = 0;
        for (int col = 0; col < 3; ++col)
            radius = std::max(radius, Vec3{m.at(0, col), m.at(1, col), m.at(2, col)}.length());
        if (!wanted(c, radius)) continue;
        float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
        if (!(std::fabs(det) > 1e-12f)) continue;  // flattened to nothing
        Instance in{};
        std::copy(m.m, m.m + 16, in.model);
        const Color& col = r->emissive ? r->emissionColor : r->color;
        in.color[0] = col.r;
        in.color[1] = col.g;
        in.color[2] = col.b;
        in.color[3] = col.a;
        in.emissive = r->emissive ? 1.0f : 0.0f;
        in.shape = static_cast<int>(r->shape);
        // A negative determinant means the pose mirrors the shape, as a scale of -1 on one axis
        // does, which turns its triangles' winding round.
        in.mirrored = det < 0;
        in.glass = col.a < 0.99f;
        instances_.push_back(in);
    }
}

// Draws instances_ in runs of the same shape, handedness and glass, one call each. Solid and
// Shadow sort and upload the list; Glass reuses both, so it must follow Solid with no
// gatherInstances() between. Shadow takes solid instances only, so glass throws no shadow.
void SceneRenderer::drawInstances(InstancePass pass) {
    if (instances_.empty()) return;
    const bool glass = pass == InstancePass::Glass;
    if (pass != InstancePass::Shadow) (lampReach_.empty() ? lit_ : lamplit_)->use();
    if (glass) {
        // Glass sorts to the end, so the last instance tells whether there is any.
        if (!instances_.back().glass) return;
        glEnable(GL_CULL_FACE);  // the sky pass left it off
    } else {
        // Solid before glass, then by shape, then unmirrored before mirrored. Two cubes, a
        // mirrored cube and a glass cube make three runs, the last left to the glass pass.
        std::stable_sort(instances_.begin(), instances_.end(), [](const Instance& a, const Instance& b) {
            if (a.glass != b.glass) return b.glass;
            return a.shape != b.shape ? a.shape < b.shape : a.mirrored < b.mirrored;
        });
        std::vector<GpuInstance> gpu(instances_.size());
        for (size_t i = 0; i < instances_.size(); ++i) {
            std::copy(instances_[i].model, instances_[i].model + 16, gpu[i].model);
            std::copy(instances_[i].color, instances_[i].color + 4, gpu[i].color);
            gpu[i].emissive = instances_[i].emissive;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.size() * sizeof(GpuInstance)), gpu.data(),
                     GL_STREAM_DRAW);
    }
    // glVertexAttribPointer() below records whichever buffer is bound here, and the glass pass
    // skips the upload that would have bound it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (size_t start = 0; start < instances_.size();) {
        size_t end = start;
        while (end < instances_.size() && instances_[end].shape == instances_[start].shape &&
               instances_[end].mirrored == instances_[start].mirrored &&
               instances_[end].glass == instances_[start].glass)
            ++end;
        if (instances_[start].glass != glass) {
            start = end;
            continue;
        }
        if (glass) {
            // Glass tints what is behind it and hides nothing: what lies
            // behind a pane was drawn already, and the framebuffer keeps its alpha.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
        }
        const ShapeBuffers& s = shapes_[static_cast<size_t>(instances_[start].shape)];
        glBindVertexArray(s.vao);
        // GL 3.3 and ES 3.0 have no base instance for a draw, so each run moves the attribute
        // pointers instead. A GpuInstance is 84 bytes, so a run starting at instance 3 has base
        // 252: its colour is read from byte 316 and its glow from 332.
        const size_t base = start * sizeof(GpuInstance);
        constexpr GLsizei stride = sizeof(GpuInstance);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, emissive)));
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(GpuInstance, model) + col * 4 * sizeof(float)));
        // A mirrored pose reverses the winding on screen; without the switch its near faces would
        // be culled and its insides shown.
        glFrontFace(instances_[start].mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - start));
        ++stats_.drawCalls;
        (pass == InstancePass::Shadow
             ? stats_.shadowTriangles
             : stats_.triangles) += static_cast<int64_t>(s.count / 3) * static_cast<int64_t>(end - start);
        start = end;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

}  // namespace hl
