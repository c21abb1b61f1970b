/*
 * Works out world poses by walking up the parent chain on each call, so no child needs updating
 * when a parent moves. World-space setters convert into the parent's space and store local values.
 * Each change stamps the transform from one shared counter, and setParent keeps both ends of a
 * link in step before it tells the owner.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/ConfigError.h"
#include "engine/core/GameObject.h"

namespace hl {
namespace {
// One counter serves all transforms, so a new stamp beats every older one. If a child has stamp 7
// and its parent then moves, the parent gets 8 or more and the child's version() rises; separate
// counters could hide the move.
uint64_t nextVersion() {
    static uint64_t v = 0;
    return ++v;
}
}  // namespace

void Transform::touch() { version_ = nextVersion(); }

uint64_t Transform::version() const {
    uint64_t v = version_;
    for (Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

void Transform::setRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = s.scaled(p->localScale_);
    return s;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    // Scale, then rotate, then move; the inverse undoes these in reverse. With scale 2, no
    // rotation and position x = 5, local x = 1 becomes 7, and back again (7 - 5) / 2 = 1.
    Vec3 p = localRotation_ * local.scaled(localScale_) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 q = localRotation_.inverse() * (p - localPosition_);
    // An axis scaled to zero has lost its coordinate, so it reads 0 instead of dividing by zero.
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safe(q.x, localScale_.x), safe(q.y, localScale_.y), safe(q.z, localScale_.z)};
}

void Transform::rotate(const Vec3& e) { setLocalRotation(localRotation_ * Quat::euler(e)); }

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - position();
    // A target at practically the same spot gives no direction, so the rotation stays as it is.
    if (dir.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, up));
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk begins at the new parent itself, so parenting to oneself is refused too. A loop in
    // the chain would make the upward walks endless. Nothing has changed yet when this throws.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) throw ConfigError("cannot parent an object to its own child");
    // Read while the old parent is still linked; afterwards the same calls would give the pose
    // under the new one.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // World scale 4 under a parent of scale 2 becomes local scale 2. Where the parent's axis
        // is zero, the world value is stored unchanged.
        auto safe = [](float v, float s) { return s != 0 ? v / s : v; };
        localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    }
    touch();
    owner_->parentChanged();
}

Transform* Transform::child(int index) const { return at(children_, index, "children"); }

Transform* Transform::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name == head) {
            if (slash == std::string::npos) return c;
            // A miss below one child does not end the search: with two children named "body",
            // "body/wheel" also tries the second.
            if (Transform* t = c->find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

}  // namespace hl
