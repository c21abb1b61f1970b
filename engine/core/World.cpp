/*
 * Drives a game world: it owns the objects and steps them through time. tick() advances the
 * clocks, then runs starts, fixed steps, the per-frame hooks and routines in a set order, and
 * leaves destruction, scene changes and compaction to the end of the frame. Components reach the
 * hooks through updateLive(), which creates them, switches them live and queues their start. The
 * hook lists hold positions in behaviours_, so a dead behaviour leaves a null in its slot until
 * compact() runs. Hooks may create, destroy or stop things while a walk is under way, which is why
 * the loops go by index and entries are marked first and erased later.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "engine/data/EngineTypes.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {
World* g_current = nullptr;
// Slack for clocks that are sums of many small deltas. Something due at 0.5 still fires when the
// clock has reached 0.4999999, instead of slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;

// Counts a walk over a system hook list for as long as it lasts, a fault
// passing through included.
struct SystemPass {
    int& depth;
    explicit SystemPass(int& d) : depth(d) { ++depth; }
    ~SystemPass() { --depth; }
};
}  // namespace

// A suspended routine and what it waits for. The token is tested before the owner is used, since
// the entry can outlive its behaviour. yieldFrame is the frame it last ran in, and resumeAt is in
// game time or unscaled time depending on the kind of wait. Stopping sets a flag, and
// runRoutines() erases the entry after its walk.
struct World::RoutineEntry {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::shared_ptr<bool> token;
    Routine routine;
    uint64_t yieldFrame = 0;
    double resumeAt = 0;
    bool stopped = false;
};

// A method to be called by name once gameTime_ reaches dueAt, so the time scale stretches the
// delay. A repeat of zero or less means a single call.
struct World::InvokeEntry {
    Behaviour* owner = nullptr;
    std::shared_ptr<bool> token;
    std::string op;
    double dueAt = 0;
    float repeat = 0;
    uint64_t createdFrame = 0;
    bool cancelled = false;
};

World::World() {
    registerEngineTypes();
    g_current = this;
}

World::~World() {
    // Every object goes, with its hooks, as at the end of a run.
    std::vector<GameObject*> roots;
    // Roots are gathered first because destroyTree() erases from objects_, which would upset a
    // loop over it.
    for (auto& o : objects_)
        if (!o->parent()) roots.push_back(o.get());
    for (GameObject* r : roots) destroyTree(*r);
    // Routines, delayed calls and systems go after the objects, so the disable and destroy hooks
    // run while the systems still exist.
    routines_.clear();
    invokes_.clear();
    for (auto& list : systemHooks_) list.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

World* World::current() { return g_current; }
void World::makeCurrent() { g_current = this; }

// ---------------------------------------------------------------- objects

GameObject& World::createObject(const std::string& name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(name);
    GameObject& ref = *o;
    ref.world_ = this;
    // A nonzero serial on a root ties its tree to the current scene, and unloadScene() destroys
    // it. Zero marks what stays across loads.
    ref.sceneSerial_ = sceneSerial_;
    objects_.push_back(std::move(o));
    if (parent)
        ref.transform().setParent(&parent->transform(), false);
    else
        ref.refreshActive();
    return ref;
}

void World::registerTree(GameObject& o) {
    o.world_ = this;
    // An object that arrives with serial 0 keeps it and so stays exempt from unloading. Any other
    // value is replaced by the current serial.
    if (o.sceneSerial_ != 0) o.sceneSerial_ = sceneSerial_;
    for (auto& c : o.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            behaviours_.push_back(b);
            hookListsDirty_ = true;
        }
}

void World::adopt(std::vector<std::unique_ptr<GameObject>> objects) {
    // Plain pointers are kept because the loop moves the owners into objects_. Every object is
    // registered before the first one wakes, so a hook that runs on waking can already find the
    // whole batch.
    std::vector<GameObject*> added;
    added.reserve(objects.size());
    for (auto& o : objects) {
        added.push_back(o.get());
        registerTree(*o);
        objects_.push_back(std::move(o));
    }
    // A scene hands over thousands at once: a set, not a search per object.
    const std::unordered_set<const GameObject*> among(added.begin(), added.end());
    for (GameObject* o : added)
        if (!o->parent() || o->parent()->world_ == this) {
            // Roots (and objects hung under existing ones) wake their trees.
            if (!o->parent() || !among.count(o->parent())) o->refreshActive();
        }
}

void World::markTemplate(GameObject& object) {
    object.template_ = true;
    // The children are marked before this object refreshes, so by then it and everything below it
    // carry the flag.
    for (Transform* c : object.transform().children()) markTemplate(c->gameObject());
    object.refreshActive();
}

namespace {
// Copies references while cloning: targets inside the cloned tree map to
// their clones, everything else stays as it was.
class CloneRefs : public RefCodec {
public:
    // Originals to clones, for objects and components alike; cloneTree() fills it.
    std::unordered_map<const Object*, Object*> map;
    Object* resolve(const json& v) override {
        // The reference travels through json as a bare address, which means something only within
        // this process and for the length of the copy. A null is not in the map and so comes back
        // as null.
        auto* p = reinterpret_cast<Object*>(v.get<uintptr_t>());
        auto it = map.find(p);
        return it == map.end() ? p : it->second;
    }
    json encode(const Object* o) override { return reinterpret_cast<uintptr_t>(o); }
};

// Builds the objects and components of the clone but copies no registered fields. A parent is
// pushed to out before its children, so the root clone is out.front(). The pairs in comps let the
// caller copy fields later, once refs.map knows the whole tree. An unregistered component type
// throws, and the clones already in out are freed with the caller's vector.
void cloneTree(GameObject& src, GameObject* dstParent, std::vector<std::unique_ptr<GameObject>>& out, CloneRefs& refs,
               std::vector<std::pair<Component*, Component*>>& comps) {
    auto o = std::make_unique<GameObject>(src.name);
    GameObject& dst = *o;
    dst.tag = src.tag;
    dst.layer = src.layer;
    dst.setActive(src.activeSelf());
    dst.transform().setLocalPosition(src.transform().localPosition());
    dst.transform().setLocalRotation(src.transform().localRotation());
    dst.transform().setLocalScale(src.transform().localScale());
    if (dstParent) dst.transform().setParent(&dstParent->transform(), false);
    refs.map[&src] = &dst;
    for (auto& c : src.components()) {
        // A destroyed component gets no clone and no map entry, so a field that refers to it still
        // points at the original after the copy.
        if (c->isDestroyed()) continue;
        const TypeInfo* t = c->typeInfo();
        if (!t || !t->create) throw ConfigError("cannot clone " + c->describe() + ": its type is not registered");
        Component& copy = dst.attach(t->create());
        copy.setEnabled(c->enabled());
        refs.map[c.get()] = &copy;
        comps.emplace_back(c.get(), &copy);
    }
    out.push_back(std::move(o));
    for (Transform* ch : src.transform().children()) cloneTree(ch->gameObject(), &dst, out, refs, comps);
}
}  // namespace

namespace {
// The cloned tree, detached, with every registered field copied over and the
// references inside the tree pointing at the clones.
std::vector<std::unique_ptr<GameObject>> cloneWithFields(GameObject& original) {
    std::vector<std::unique_ptr<GameObject>> made;
    CloneRefs refs;
    std::vector<std::pair<Component*, Component*>> comps;
    // The tree must be complete before a field is copied: a component on the root may refer to a
    // child that is cloned later, and its address would otherwise resolve to the original.
    cloneTree(original, nullptr, made, refs, comps);
    for (auto& [src, dst] : comps)
        for (const TypeInfo* ti = src->typeInfo(); ti; ti = ti->base) {
            // The walk goes from the component's own type up through its bases, each describing
            // its own fields. The accessors take void pointers, so both sides are first cast to
            // the type that ti describes.
            void* s = ti->cast(src);
            void* d = ti->cast(dst);
            for (auto& f : ti->fields) f.set(d, f.get(s, refs), refs);
        }
    return made;
}
}  // namespace

GameObject& World::instantiate(GameObject& original, Transform* parent) {
    auto made = cloneWithFields(original);
    GameObject& root = *made.front();
    if (parent) {
        // Keeps the original's local pose, now relative to the new parent.
        root.transform().setParent(parent, false);
    } else {
        // With no parent, local and world pose are the same, so the clone takes the original's
        // world pose. An original at local (1,0,0) under an unrotated, unscaled parent at (10,0,0)
        // gives a clone at (11,0,0). The scale stays the original's local one.
        root.transform().setLocalPosition(original.transform().position());
        root.transform().setLocalRotation(original.transform().rotation());
    }
    // Adopting comes last because it wakes the clone. The reference to root stays good, since only
    // the owning pointer moves and not the object.
    adopt(std::move(made));
    return root;
}

GameObject& World::instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    // Placed before it wakes, so its hooks see the final pose.
    auto made = cloneWithFields(original);
    GameObject& root = *made.front();
    if (parent) root.transform().setParent(parent, false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    adopt(std::move(made));
    return root;
}

// Flags the whole subtree at once, which hides it from the name and tag searches, but queues just
// the top object. Its hooks go on running until runEndOfFrameDestroy(). A second call on the
// object, or one on a child already flagged, does nothing.
void World::destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    destroyQueue_.push_back(&object);
}

void World::destroy(Component& component) {
    if (component.destroyed_) return;
    componentDestroyQueue_.push_back(&component);
}

void World::destroyImmediate(GameObject& object) { destroyTree(object); }

void World::keepAcrossLoads(GameObject& object) {
    // It starts at the root because unloadScene() looks at roots alone: marking a child under an
    // ordinary root would not save it.
    std::vector<GameObject*> stack{&object.transform().root()->gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->sceneSerial_ = 0;
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
}

// Tears a tree down in stages: the hooks run while every object of it is still in memory, then the
// world's lists forget it, then it is freed. Memory must go last, because the hooks and the
// clean-up of the lists still follow pointers into the tree.
void World::destroyTree(GameObject& root) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            Component* comp = c.get();
            if (comp->destroyed_) continue;
            // Disable comes before destroy, and each runs only if its counterpart did: a component
            // whose object was never active has no onCreate() to undo. Since guarded() logs a
            // fault, one bad hook does not keep the rest of the tree from going.
            if (comp->live_) guarded(comp, "disable", [&] { comp->setLive(false); });
            if (comp->created_) guarded(comp, "destroy", [&] { comp->onDestroy(); });
            comp->destroyed_ = true;
            comp->markDestroyed();
        }
        o->markDestroyed();
    }
    std::unordered_set<const Object*> gone(tree.begin(), tree.end());
    // The slots are blanked and not erased, because hookLists_ and a pass under way refer to
    // behaviours by position.
    for (auto& b : behaviours_)
        if (b && gone.count(&b->gameObject())) b = nullptr;
    // Nothing queued may outlive the tree: a start pass under way walks its
    // queue by position, so those entries are blanked rather than erased.
    for (auto& b : startQueue_)
        if (b && gone.count(&b->gameObject())) b = nullptr;
    std::erase_if(destroyQueue_, [&](GameObject* g) { return gone.count(g) > 0; });
    std::erase_if(componentDestroyQueue_, [&](Component* c) { return gone.count(&c->gameObject()) > 0; });
    needsCompact_ = true;
    if (Transform* p = root.transform().parent()) {
        // Detach without waking anything: the tree is already dead.
        auto& c = const_cast<std::vector<Transform*>&>(p->children());
        c.erase(std::remove(c.begin(), c.end(), &root.transform()), c.end());
    }
    // Free children before parents (children point at their parents).
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned;
    // Ownership moves to a map so the objects can be freed in a chosen order, whatever their order
    // in objects_.
    for (auto& o : objects_)
        if (o && gone.count(o.get())) owned[o.get()] = std::move(o);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    // The walk above lists a parent before its children, so the reverse frees children first. For
    // a root R with children A and B, and C under A, tree is R, B, A, C and the objects are freed
    // as C, A, B, R.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) owned.erase(*it);
    owned.clear();
}

GameObject* World::findByName(const std::string& name) const {
    // Goes through objects_ in the order of registration, so among equal names the earliest one
    // wins.
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::findAnyByName(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->template_ && !o->pendingDestroy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

Object* World::findById(uint64_t id) const {
    // Unlike the searches by name or tag this has no filter: inactive objects, templates and those
    // awaiting destruction are found as well.
    for (auto& o : objects_) {
        if (o->instanceId() == id) return o.get();
        for (auto& c : o->components_)
            if (c->instanceId() == id) return c.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void World::componentAdded(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        behaviours_.push_back(b);
        hookListsDirty_ = true;
    }
    // On an active object this runs onCreate() at once, before the call that added the component
    // returns.
    updateLive(c);
}

void World::componentStateChanged(Component& c) { updateLive(c); }

void World::activeChanged(GameObject& o) {
    // Components may add components while they wake: walk by index.
    for (size_t i = 0; i < o.components_.size(); ++i) updateLive(*o.components_[i]);
}

// Brings one component in line with its object's activity and its own enabled flag. The first time
// the object is active it gets onCreate(), even if disabled; after that it is live while both
// hold. A behaviour that becomes live for the first time is queued for runStarts(), not started
// here. It is safe to repeat, as nothing happens when the state already matches.
void World::updateLive(Component& c) {
    if (c.destroyed_) return;
    bool active = c.owner_->activeInHierarchy_;
    if (active && !c.created_) {
        // Set before the hook runs, so a change of state inside onCreate() that leads back here
        // cannot create the component twice.
        c.created_ = true;
        guarded(&c, "create", [&] { c.onCreate(); });
        if (c.destroyed_) return;
        // Read again because onCreate() may have switched its own object off.
        active = c.owner_->activeInHierarchy_;
    }
    bool live = active && c.enabled_;
    if (live != c.live_) {
        const bool was = c.live_;
        guarded(&c, live ? "enable" : "disable", [&] { c.setLive(live); });
        auto* b = dynamic_cast<Behaviour*>(&c);
        // Compares the flag as it now stands, not the value asked for, since a hook run by the
        // switch could have changed it again.
        if (b && c.live_ != was) {
            hookListsDirty_ = true;
            if (c.live_ && b->started_ && hookPasses_ > 0) wokeDuringPass_ = true;
        }
        if (b && c.live_ && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    }
    // Routines end when the object goes inactive. Disabling the behaviour alone leaves them
    // running.
    if (!active)
        if (auto* b = dynamic_cast<Behaviour*>(&c)) stopRoutinesOf(*b);
}

void World::runStarts() {
    // Starts may create objects whose behaviours start in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b || b->isDestroyed() || b->started_) continue;
        if (!b->live_) {
            b->startQueued_ = false;  // queued again when it becomes live
            continue;
        }
        // Set before onStart(), so a start that throws is logged and not tried again, and the
        // behaviour still gets its frame hooks.
        b->started_ = true;
        hookListsDirty_ = true;
        guarded(b, "start", [&] { b->onStart(); });
    }
    startQueue_.clear();
}

void World::rebuildHookLists() {
    hookListsDirty_ = false;
    for (auto& list : hookLists_) list.clear();
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        const Behaviour* b = behaviours_[i];
        if (!b || !b->live_ || !b->started_) continue;
        // Bit h of hooks_ belongs to list h. forEachBehaviour() turns its mask back into that
        // index by counting trailing zeros, so mask 4 picks list 2.
        for (int h = 0; h < 4; ++h)
            if (b->hooks_ & (1u << h)) hookLists_[h].push_back(static_cast<uint32_t>(i));
    }
}

template <class F>
void World::forEachBehaviour(uint8_t hook, F&& f) {
    // Visits behaviours_ in order and calls those live, started and with the
    // hook at the time they are reached, as one walk over all of them would.
    // The list holds those that were so when the pass began; any other can
    // only qualify by waking during the pass, and then the rest of the pass
    // is that full walk. Behaviours made during a pass wait for the next.
    if (hookListsDirty_ && hookPasses_ == 0) rebuildHookLists();
    const std::vector<uint32_t>& list = hookLists_[std::countr_zero(hook)];
    // Both sizes are fixed here, so behaviours appended by a hook stay outside this pass.
    const size_t n = list.size(), all = behaviours_.size();
    struct Pass {
        World& w;
        explicit Pass(World& world) : w(world) {
            ++w.hookPasses_;
            w.wokeDuringPass_ = false;
        }
        ~Pass() { --w.hookPasses_; }
    } pass(*this);
    auto visit = [&](size_t i) {
        Behaviour* b = behaviours_[i];
        // Checked anew at each visit, because an earlier hook in the same pass may have destroyed
        // this behaviour or put it to sleep.
        if (!b || !b->live_ || !b->started_ || !(b->hooks_ & hook)) return;
        try {
            f(b);
        } catch (const std::exception& e) {
            Log::write("fault: " + faultMessage(e), b);
        }
        // Still there (a destroyed one is cleared from behaviours_ before it
        // is freed) and found to keep the default hook: out of the lists.
        if (behaviours_[i] == b && !(b->hooks_ & hook)) hookListsDirty_ = true;
    };
    for (size_t k = 0; k < n && k < list.size(); ++k) {
        const size_t i = list[k];
        if (i >= behaviours_.size()) return;
        visit(i);
        if (wokeDuringPass_) {
            // Say the list is 2, 7, 9 and behaviour 5 wakes while 2 is visited. The walk goes on
            // from 3 through every position, so 5, 7 and 9 are each called once, in order. Had
            // behaviour 1 woken, it would wait for the next pass.
            for (size_t j = i + 1; j < all && j < behaviours_.size(); ++j) visit(j);
            return;
        }
    }
}

template <class F>
void World::runSystems(WorldSystem::Hook hook, F&& call) {
    // By position: a hook may create a system, which joins the walk.
    SystemPass pass(systemPasses_);
    auto& list = systemHooks_[std::countr_zero(unsigned(hook))];
    for (size_t i = 0; i < list.size(); ++i) {
        WorldSystem* s = list[i];
        call(*s);
        // The system has shown that it keeps the default hook. Its removal waits for the rebuild
        // at the start of a later tick, since this list is being walked.
        if (s->unusedHooks_ & hook) systemHooksDirty_ = true;
    }
}

void World::runFixedStep() {
    // While this is set, deltaTime() returns kFixedStep, so the same code works in either kind of
    // step. fixedTime_ moves on after the hooks, which therefore see the time at which the step
    // began.
    inFixedStep_ = true;
    forEachBehaviour(Behaviour::kFixed, [](Behaviour* b) { b->onFixedStep(); });
    runSystems(WorldSystem::kFixedStep, [](WorldSystem& s) { s.fixedStep(kFixedStep); });
    fixedTime_ += kFixedStep;
    inFixedStep_ = false;
}

// One frame. Negative time counts as zero. Game time and the fixed steps follow the time scale,
// while unscaled time does not, so a scale of 0 pauses the former and the frame hooks still run.
void World::tick(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    makeCurrent();
    ++frame_;
    unscaledDelta_ = realSeconds;
    unscaledTime_ += realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    gameTime_ += deltaTime_;

    if (systemHooksDirty_ && systemPasses_ == 0) rebuildSystemHooks();
    runSystems(WorldSystem::kBeginFrame, [](WorldSystem& s) { s.beginFrame(); });
    // Ahead of the fixed steps and the frame hooks, so onStart() comes before either. A behaviour
    // that becomes live later in the frame waits for the next tick.
    runStarts();

    accumulator_ += deltaTime_;
    int steps = 0;
    // A frame of 0.05 s runs two steps of 0.02 and carries 0.01 over to the next. The scale is
    // tested on each round, so a step that pauses the game also ends the catching up.
    while (accumulator_ + kTimeEpsilon >= kFixedStep && timeScale_ > 0) {
        // After a stall of 0.5 s, 8 of the 25 steps run and the remainder is dropped. gameTime_
        // has still moved by the full 0.5, so fixedTime_ falls behind it.
        if (steps == kMaxCatchUpSteps) {
            // Too far behind (a stall): drop the rest instead of spiralling.
            accumulator_ = 0;
            break;
        }
        runFixedStep();
        accumulator_ -= kFixedStep;
        ++steps;
    }
    // The tolerance can admit a step slightly early and leave a tiny negative rest.
    if (accumulator_ < 0) accumulator_ = 0;

    forEachBehaviour(Behaviour::kFrame, [](Behaviour* b) { b->onFrame(); });
    runRoutines();
    forEachBehaviour(Behaviour::kAfter, [](Behaviour* b) { b->onAfterFrame(); });
    runSystems(WorldSystem::kBeforeGui, [](WorldSystem& s) { s.beforeGui(); });
    forEachBehaviour(Behaviour::kGui, [](Behaviour* b) { b->onGui(); });
    runSystems(WorldSystem::kAfterGui, [](WorldSystem& s) { s.afterGui(); });
    runEndOfFrameDestroy();
    runSystems(WorldSystem::kEndFrame, [](WorldSystem& s) { s.endFrame(); });
    input_.endFrame();
    // The scene changes after the hooks and the destruction of this frame, so none of them sees a
    // half-replaced scene.
    runPendingLoad();
    if (needsCompact_) compact();
}

void World::rebuildSystemHooks() {
    // Never while a walk is under way (a hook may run a nested frame), so no
    // walk sees its list change under it.
    systemHooksDirty_ = false;
    for (int h = 0; h < WorldSystem::kHookCount; ++h) {
        auto& list = systemHooks_[h];
        list.clear();
        for (auto& s : systems_)
            if (!(s->unusedHooks_ & (1u << h))) list.push_back(s.get());
    }
}

void World::compact() {
    // Closing the gaps shifts the positions, so the hook lists must be rebuilt before they are
    // used again.
    std::erase(behaviours_, nullptr);
    hookListsDirty_ = true;
    needsCompact_ = false;
}

void World::runEndOfFrameDestroy() {
    // A destroy hook may queue further victims, so this repeats until both queues are empty. Each
    // round moves the queues out first, which keeps such additions away from the vector being
    // walked.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (c->isDestroyed() || c->destroyed_) continue;
            if (c->live_) guarded(c, "disable", [&] { c->setLive(false); });
            if (c->created_) guarded(c, "destroy", [&] { c->onDestroy(); });
            c->destroyed_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                needsCompact_ = true;
            }
            c->owner_->removeDestroyedComponents();
        }
        auto roots = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Weak references, because a hook run for one root may call destroyImmediate() on another
        // later in the list; that one is then skipped.
        std::vector<Ref<GameObject>> live;
        for (GameObject* g : roots) live.emplace_back(g);
        for (auto& r : live)
            if (GameObject* g = r.get()) destroyTree(*g);
    }
}

// ---------------------------------------------------------------- routines

uint64_t World::startRoutine(Behaviour& owner, Routine r) {
    // Runs the routine up to its first wait before returning, and keeps it only if it is
    // unfinished. Ids start at 1, so 0 means nothing was started. A routine that finished or
    // failed at once still gets an id, which then matches no entry.
    if (!r.valid()) return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::write("a routine cannot start on an inactive object", &owner);
        return 0;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = &owner;
    e->token = owner.lifeToken();
    e->routine = std::move(r);
    uint64_t id = e->id;
    bool ok = true;
    try {
        e->routine.resume();
    } catch (const std::exception& ex) {
        Log::write("fault in a routine: " + faultMessage(ex), &owner);
        ok = false;
    }
    if (!ok || e->routine.done()) return id;
    auto& p = e->routine.promise();
    // runRoutines() skips an entry until frame_ is past this, so a routine started in onFrame() is
    // not resumed later in the same tick.
    e->yieldFrame = frame_;
    // With gameTime_ at 10, a wait of 2 seconds ends at 12, which takes 4 real seconds at a time
    // scale of 0.5. RealSeconds uses the unscaled clock and runs on through a pause.
    if (p.wait == Routine::Wait::Seconds) e->resumeAt = gameTime_ + p.seconds;
    if (p.wait == Routine::Wait::RealSeconds) e->resumeAt = unscaledTime_ + p.seconds;
    routines_.push_back(std::move(e));
    return id;
}

void World::stopRoutine(uint64_t id) {
    // Marked and not erased, since a routine may stop itself or another while runRoutines() is
    // walking the list.
    for (auto& e : routines_)
        if (e->id == id) e->stopped = true;
}

void World::stopRoutinesOf(const Behaviour& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->stopped = true;
}

size_t World::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (!e->stopped && *e->token) ++n;
    return n;
}

void World::runRoutines() {
    // Most frames have none of either: the walks below are cold code then.
    if (routines_.empty() && invokes_.empty()) return;
    // Routines started during the walk lie beyond n and wait for the next frame. The reference e
    // survives growth of routines_, because the vector holds pointers to the entries.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || !*e.token) {
            e.stopped = true;
            continue;
        }
        if (frame_ <= e.yieldFrame) continue;
        auto& p = e.routine.promise();
        bool due = false;
        switch (p.wait) {
            case Routine::Wait::None:
            case Routine::Wait::Frame:
                due = true;
                break;
            case Routine::Wait::Seconds:
                due = gameTime_ + kTimeEpsilon >= e.resumeAt;
                break;
            case Routine::Wait::RealSeconds:
                due = unscaledTime_ + kTimeEpsilon >= e.resumeAt;
                break;
            case Routine::Wait::Until:
                try {
                    // An empty condition counts as met. One that throws ends its routine.
                    due = !p.until || p.until();
                } catch (const std::exception& ex) {
                    Log::write("fault in a routine: " + faultMessage(ex), e.owner);
                    e.stopped = true;
                }
                break;
        }
        if (!due || e.stopped) continue;
        // Cleared before resuming, so that a routine which yields without naming a new wait is
        // simply resumed on the next frame.
        p.wait = Routine::Wait::None;
        try {
            e.routine.resume();
        } catch (const std::exception& ex) {
            Log::write("fault in a routine: " + faultMessage(ex), e.owner);
            e.stopped = true;
            continue;
        }
        if (e.routine.done()) {
            e.stopped = true;
            continue;
        }
        e.yieldFrame = frame_;
        // Counted from now, not from the previous resumeAt, so a routine that waits in a loop
        // drifts by the overshoot of each frame.
        if (p.wait == Routine::Wait::Seconds) e.resumeAt = gameTime_ + p.seconds;
        if (p.wait == Routine::Wait::RealSeconds) e.resumeAt = unscaledTime_ + p.seconds;
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped; });

    // Delayed calls by name.
    size_t m = invokes_.size();
    for (size_t i = 0; i < m; ++i) {
        // These entries are held by value and a called method may add more, which can move the
        // vector. Hence the indexing on each access, and the copies of owner and op before the
        // call.
        if (invokes_[i].cancelled || !*invokes_[i].token) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (frame_ <= invokes_[i].createdFrame || gameTime_ + kTimeEpsilon < invokes_[i].dueAt) continue;
        Behaviour* owner = invokes_[i].owner;
        std::string op = invokes_[i].op;
        if (invokes_[i].repeat > 0)
            invokes_[i].dueAt += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        try {
            Registry::call(*owner, op);
        } catch (const std::exception& ex) {
            Log::write("fault in the delayed call " + op + ": " + faultMessage(ex), owner);
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::invoke(Behaviour& owner, const std::string& op, float delay, float repeat) {
    // The name is checked now, so a wrong one throws at the caller and not frames later.
    ArgKind kind;
    if (!Registry::hasMethod(owner, op, &kind) || kind != ArgKind::None)
        throw ConfigError(owner.typeName() + " has no operation " + op + " without arguments to call later");
    InvokeEntry e;
    e.owner = &owner;
    e.token = owner.lifeToken();
    e.op = op;
    e.dueAt = gameTime_ + delay;
    e.repeat = repeat;
    // Keeps even a delay of 0 from firing in the frame that asked for it.
    e.createdFrame = frame_;
    invokes_.push_back(std::move(e));
}

void World::cancelInvoke(const Behaviour& owner, const std::string* op) {
    // A null op cancels everything the owner has pending.
    for (auto& e : invokes_)
        if (e.owner == &owner && (!op || e.op == *op)) e.cancelled = true;
}

bool World::isInvoking(const Behaviour& owner, const std::string& op) const {
    for (auto& e : invokes_)
        if (e.owner == &owner && e.op == op && !e.cancelled && *e.token) return true;
    return false;
}

// ---------------------------------------------------------------- scenes

void World::loadScene(int index) {
    sceneList_.at(index);  // a bad position is the caller's fault, reported now
    // One request is held at a time; a later one replaces it.
    pendingLoad_ = {};
    pendingLoad_.index = index;
    pendingLoad_.requestFrame = frame_;
}

std::shared_ptr<SceneLoadProgress> World::loadSceneAsync(int index) {
    sceneList_.at(index);
    pendingLoad_ = {};
    pendingLoad_.index = index;
    pendingLoad_.async = true;
    pendingLoad_.requestFrame = frame_;
    pendingLoad_.progress = std::make_shared<SceneLoadProgress>();
    pendingLoad_.progress->index = index;
    return pendingLoad_.progress;
}

SceneList::Commit World::prepareScene(int index) {
    // Gets a scene ready without touching the world. The result is a function that builds it,
    // either the entry's own or one made by the file loader, and commitScene() runs it later.
    const SceneList::Entry& e = sceneList_.at(index);
    if (e.build) return e.build;
    if (!SceneList::fileLoader()) throw ConfigError("no scene file loader is installed");
    return SceneList::fileLoader()(e.file);
}

void World::unloadScene() {
    // Weak references again, as the hooks of one root may take another with them. Roots with
    // serial 0 stay.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
        if (!o->parent() && o->sceneSerial_ != 0) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (GameObject* g = r.get()) destroyTree(*g);
    destroyQueue_.clear();
    // By index, since sceneUnloaded() may create a system and so grow the vector.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloaded();
}

void World::commitScene(int index, const SceneList::Commit& commit) {
    // A scene change is a long frame anyway: fold the saves' journal into the
    // store here, so that no write during play has to.
    Prefs::checkpoint();
    unloadScene();
    // Raised after the unload and before the build, so the new objects carry the new serial.
    // sceneFile_ is set early too, so faults during the build are logged under the new file.
    ++sceneSerial_;
    sceneIndex_ = index;
    sceneFile_ = sceneList_.at(index).file;
    // What survived the unload sits below this index, and what the build adds sits from it on.
    // With 3 kept objects, waking begins at index 3.
    size_t before = objects_.size();
    // A counter behind isBuilding(). The catch lowers it as well, or a failed build would leave
    // the world marked as building.
    ++building_;
    try {
        commit(*this);
    } catch (...) {
        --building_;
        throw;
    }
    --building_;
    // Wake what was built, roots in order, as a loaded scene wakes.
    std::vector<Ref<GameObject>> made;
    for (size_t i = before; i < objects_.size(); ++i)
        if (!objects_[i]->parent()) made.emplace_back(objects_[i].get());
    for (auto& r : made)
        if (GameObject* g = r.get()) g->refreshActive();
}

std::string World::faultMessage(const std::exception& e) const {
    if (sceneFile_.empty()) return e.what();
    return sceneFile_ + ": " + e.what();
}

void World::loadSceneNow(int index) {
    // Prepared first, so a scene file that fails to load throws while the old scene is still
    // whole.
    SceneList::Commit c = prepareScene(index);
    commitScene(index, c);
}

// Carries out the pending request, where an index below 0 means none. A plain load prepares and
// commits in one go. A background load asked for in frame 10 is prepared at the end of 10 and
// committed at the end of 11, or later if activation is held back.
void World::runPendingLoad() {
    if (pendingLoad_.index < 0) return;
    PendingLoad& p = pendingLoad_;
    try {
        bool fresh = !p.prepared;
        if (fresh) p.prepared = prepareScene(p.index);
        if (p.async && fresh) {
            // Ready; the old scene stays one more frame, as a background load.
            p.progress->progress = 0.9f;
            return;
        }
        if (p.async && p.progress && !p.progress->allowSceneActivation) return;
        // The request is taken out before the commit, because objects waking in the new scene may
        // ask for another load, and clearing afterwards would lose it.
        PendingLoad done = std::move(pendingLoad_);
        pendingLoad_ = {};
        commitScene(done.index, done.prepared);
        if (done.progress) {
            done.progress->progress = 1;
            done.progress->isDone = true;
        }
    } catch (const std::exception& e) {
        // Kept for loadError(), since the exception stops here. The request is dropped, so the
        // failed load is not tried again each frame.
        loadError_ = e.what();
        Log::error(loadError_);
        pendingLoad_ = {};
    }
}

}  // namespace hl
