#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"

namespace hl {

RenderRegistry::RenderRegistry(World&) {}

void RenderRegistry::setScreenSize(Vec2 size) {
    // A minimised window reports 0 x 0; keep the last usable size.
    if (size.x >= 1 && size.y >= 1) screenSize_ = size;
}

void RenderRegistry::add(MeshRenderer& r) {
    if (r.registryIndex_ >= 0) return;
    r.registryIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
    r.seen_ = r.current();
    if (r.seen_.isStatic) ++staticVersion_;
}

void RenderRegistry::remove(MeshRenderer& r) {
    int i = r.registryIndex_;
    if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != &r) return;
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
    r.registryIndex_ = -1;
    // Only what the batches were built from matters: a renderer flagged
    // static after it was last looked at was never in them.
    if (r.seen_.isStatic) ++staticVersion_;
}

uint64_t RenderRegistry::staticVersion() {
    bool changed = false;
    for (MeshRenderer* r : renderers_) {
        if (!r->isStatic && !r->seen_.isStatic) continue;  // dynamic before and now
        MeshRenderer::Seen now = r->current();
        if (!now.isStatic) {
            changed = true;  // left the batches
        } else if (!(now == r->seen_)) {
            changed = true;  // joined them, moved, or changed its look
        }
        r->seen_ = now;
    }
    if (changed) ++staticVersion_;
    return staticVersion_;
}

void RenderRegistry::add(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderRegistry::remove(Light& l) { std::erase(lights_, &l); }

void RenderRegistry::add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderRegistry::remove(Camera& c) { std::erase(cameras_, &c); }

void RenderRegistry::add(TerrainRenderer& t) {
    if (std::find(terrains_.begin(), terrains_.end(), &t) != terrains_.end()) return;
    terrains_.push_back(&t);
    ++staticVersion_;
}
void RenderRegistry::remove(TerrainRenderer& t) {
    if (std::erase(terrains_, &t)) ++staticVersion_;
}

std::vector<Camera*> RenderRegistry::camerasInDrawOrder() const {
    std::vector<Camera*> out = cameras_;
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace hl
