#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneList.h"
#include "engine/core/WorldSystem.h"

namespace hl {

// Progress of an asynchronous scene load; poll isDone once per frame.
struct SceneLoadProgress {
    int index = -1;
    bool isDone = false;
    float progress = 0;
    // False holds a prepared background load at 0.9 until it is set again:
    // the old scene stays up meanwhile.
    bool allowSceneActivation = true;
};

// The running game: the objects of the current scene and of those kept across
// loads, time, routines and delayed calls, input, the scene list. One frame is
// tick(); its order is written down in docs/frame-order.md.
class World {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxCatchUpSteps = 8;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world most recently made current (the newest one by default).
    static World* current();
    void makeCurrent();

    // ---- objects
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    // Takes objects built outside the world (the scene loader's) in one go:
    // they are registered first, then woken in order.
    void adopt(std::vector<std::unique_ptr<GameObject>> objects);
    // A clone of the template (or any object) with its children; references
    // inside the cloned tree point into the clone.
    GameObject& instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    void destroy(GameObject& object);    // at the end of the frame
    void destroy(Component& component);  // at the end of the frame
    void destroyImmediate(GameObject& object);
    void keepAcrossLoads(GameObject& object);  // the whole tree of its root
    // Marks an object (and its tree) as a template: kept inactive, not found.
    void markTemplate(GameObject& object);

    // Active objects only, as players would see them.
    GameObject* findByName(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    // Any object, active or not (templates excluded).
    GameObject* findAnyByName(const std::string& name) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->template_ || o->pendingDestroy_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->template_ || o->pendingDestroy_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            for (T* t : o->getComponents<T>()) out.push_back(t);
        }
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    Object* findById(uint64_t instanceId) const;

    // ---- the frame
    void tick(double realSeconds);
    uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }
    // A headless world: no frame of it is ever drawn (the headless runner and
    // the bots say so before the first scene). What only places things for
    // the eye (the cameras' chase, the drawn wheels) rests there; the game's
    // own state comes out the same either way. Off unless told.
    bool headless() const { return headless_; }
    void setHeadless(bool on) { headless_ = on; }

    // ---- time
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float deltaTime() const { return inFixedStep_ ? kFixedStep : static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double time() const { return gameTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }

    // ---- routines and delayed calls
    uint64_t startRoutine(Behaviour& owner, Routine r);
    void stopRoutine(uint64_t id);
    void stopRoutinesOf(const Behaviour& owner);
    size_t routineCount() const;
    void invoke(Behaviour& owner, const std::string& op, float delay, float repeat);
    void cancelInvoke(const Behaviour& owner, const std::string* op);
    bool isInvoking(const Behaviour& owner, const std::string& op) const;

    // ---- scenes
    SceneList& sceneList() { return sceneList_; }
    // Replaces the scene at the end of this frame.
    void loadScene(int index);
    // The old scene stays until the new one is ready (the end of the next
    // frame); poll the progress once per frame.
    std::shared_ptr<SceneLoadProgress> loadSceneAsync(int index);
    int activeSceneIndex() const { return sceneIndex_; }
    uint64_t sceneSerial() const { return sceneSerial_; }
    bool isBuilding() const { return building_ > 0; }
    // A scene load that failed during play (the message names the file and
    // the field); the runner ends the game with it.
    const std::string& loadError() const { return loadError_; }
    // Loads now, outside the frame (start-up, tests). Throws on a bad scene.
    void loadSceneNow(int index);

    // ---- services of the world
    Input& input() { return input_; }
    Application& application() { return app_; }
    std::mt19937& random() { return rng_; }
    void seed(uint32_t s) { rng_.seed(s); }

    template <class T>
    T& system() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) return *static_cast<T*>(systems_[it->second].get());
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        systemIndex_.emplace(typeid(T), systems_.size());
        systems_.push_back(std::move(s));
        // Into every hook's list until its default hooks show themselves.
        for (auto& list : systemHooks_) list.push_back(&ref);
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
    }

    // Runs one engine entry point, logging a fault instead of passing it on.
    template <class F>
    void guarded(const Object* who, const char* where, F&& f);
    // A fault as it is logged: led by the file of the running scene, so an
    // index or reference the data got wrong can be traced to its file.
    std::string faultMessage(const std::exception& e) const;

    // Called by GameObject and Component.
    void componentAdded(Component& c);
    void componentStateChanged(Component& c);
    void activeChanged(GameObject& o);

private:
    struct RoutineEntry;
    struct InvokeEntry;
    struct PendingLoad {
        int index = -1;
        bool async = false;
        uint64_t requestFrame = 0;
        std::shared_ptr<SceneLoadProgress> progress;
        SceneList::Commit prepared;
    };

    void registerTree(GameObject& o);
    void wakeObject(GameObject& o);
    void updateLive(Component& c);
    void runStarts();
    void runFixedStep();
    void runRoutines();
    void runEndOfFrameDestroy();
    void runPendingLoad();
    void destroyTree(GameObject& o);
    void unloadScene();
    SceneList::Commit prepareScene(int index);
    void commitScene(int index, const SceneList::Commit& commit);
    void compact();
    template <class F>
    void forEachBehaviour(uint8_t hook, F&& f);
    void rebuildHookLists();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    // Per hook, the positions in behaviours_ (in its order) of those live,
    // started and overriding it. Most behaviours sit on inactive pages or
    // have a hook or two, and a frame walks each list instead of every
    // behaviour once per hook. Positions hold until compact(); the lists are
    // rebuilt when behaviours come, go, start, wake or sleep, or one is found
    // to keep a default hook.
    std::vector<uint32_t> hookLists_[4];
    bool hookListsDirty_ = true;
    int hookPasses_ = 0;           // passes under way (a hook may run a nested frame)
    bool wokeDuringPass_ = false;  // a started behaviour became live in this pass
    std::vector<Behaviour*> startQueue_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, size_t> systemIndex_;
    // Per frame hook, the systems (in creation order) not yet found to keep
    // its default; a system made during a hook's walk joins it at the end.
    std::vector<WorldSystem*> systemHooks_[WorldSystem::kHookCount];
    bool systemHooksDirty_ = false;
    int systemPasses_ = 0;  // system hook walks under way
    template <class F>
    void runSystems(WorldSystem::Hook hook, F&& call);
    void rebuildSystemHooks();
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    PendingLoad pendingLoad_;
    bool needsCompact_ = false;
    int building_ = 0;
    std::string loadError_;

    SceneList sceneList_;
    int sceneIndex_ = -1;
    std::string sceneFile_;  // empty for a scene built in code
    uint64_t sceneSerial_ = 1;

    double gameTime_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    double deltaTime_ = 0, unscaledDelta_ = 0, accumulator_ = 0;
    float timeScale_ = 1;
    bool inFixedStep_ = false;
    bool headless_ = false;
    uint64_t frame_ = 0;
    uint64_t nextRoutineId_ = 1;

    Input input_;
    Application app_;
    std::mt19937 rng_{12345};
};

}  // namespace hl

#include "engine/core/Log.h"

namespace hl {
template <class F>
void World::guarded(const Object* who, const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::write(std::string("fault in ") + where + ": " + faultMessage(e), who);
    }
}
}  // namespace hl
