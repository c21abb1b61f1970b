#include "app/traffic/Traffic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/autopilot/RoutePath.h"
#include "app/traffic/TrafficCar.h"
#include "engine/core/ConfigError.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace hl {
namespace {

// How the traffic drives: distances in m, speeds in m/s, times in s.
struct Tuning {
    // The curve through a junction starts this far before the lane's end,
    // which is where a car waits its turn: far enough back that a truck
    // turning with its trailer sweeps past it.
    float cut = 13;
    float accel = 2.5f;         // pulling away
    float comfortBrake = 2.5f;  // slowing for a junction or the one ahead
    float hardBrake = 8;        // the most a car ever brakes
    float sideGrip = 2.5f;      // m/s^2 sideways in a turn
    float minTurnSpeed = 3;
    float junctionClear = 12;  // a mover this near a junction's middle is in it, or still swinging out of its turn
    float closingSpeed = 1;    // m/s: a mover coming in faster is about to be
    float comingSpeed = 0.3f;  // m/s: a mover heading for a junction this fast is coming
    float junctionKeep =
        10;  // m short of a junction's middle (less the driver's own gap and reach) to wait while a car has it
    float junctionOnPath = 6;    // m: a route this near a junction's middle goes through it
    float committed = 3;         // m past the waiting place: too late to wait
    float queueReach = 22;       // m: a mover this near a junction, facing into it, waits to go through
    float facingIn = 0.8f;       // cosine of the angle it may face off the junction's middle
    float queuedBehind = 14;     // m: a mover standing this close behind a car waits for it
    float junctionLook = 250;    // m: a truck coming at a junction from this near may go first
    float junctionNear = 60;     // m: a truck moving this near a junction, and not away, goes first
    float standsLong = 15;       // s: stopped facing one that long, it no longer holds it
    float truckPace = 9;         // m/s the truck coming at a junction is reckoned at, at least
    float junctionSpare = 2.5f;  // s a car must be clear of a junction before the truck is in it
    float roomAhead = 2;         // s of travel a car leaving a junction is reckoned ahead of where it is
    float clearSpare = 1.5f;   // s: a driver slows for a car in a junction it reaches sooner than this after it clears
    float sameStreet = 5;      // m sideways: a mover behind this close is in the same street
    float askMargin = 6;       // asks for a junction this far beyond its braking distance
    float lookMin = 10;        // looks this far ahead at least
    float lookTime = 2.5f;     // plus this many seconds of travel
    float sampleStep = 1;      // m between the points tested against movers
    float corridorStep = 4;    // m between the route's points bounding a driver's corridor
    float corridorPad = 4;     // m round those bounds: a car's half length, and the line's bend between points
    float moverMargin = 0.5f;  // kept clear round the truck, sideways
    float moverGap = 2.5f;     // stops this far short of it
    float standingSpeed = 0.3f;
    float kerbOffset = 3.0f;  // pulled in this far right of the lane's centre
    // Giving way to the truck: a car it follows in its lane (within
    // `leadReach`) keeps the full posted pace, goes first at junctions, and
    // when the truck closes in mid-street pulls aside and stops until the
    // rig is by.
    float leadReach = 60;
    float leadSlack = 20;        // m: a car further than its reach from the truck's outline is not checked
    float sameWay = 0.7f;        // cosine: the truck heading along the lane
    float inLane = 2.5f;         // m: the truck this near the lane's line is in it
    float yieldGap = 50;         // m from the truck's front: pulls aside if it closes in
    float yieldSlower = -2;      // m/s: a truck slower than this behind it falls back, nobody waits for it
    float yieldBrake = 4;        // m/s^2 stopping at the kerb
    float yieldSide = 2.5f;      // m/s sideways to the kerb
    float yieldClear = 4;        // m the rig's tail is ahead of it before it pulls out
    float yieldWait = 5;         // s it waits for a truck that stopped behind it
    float yieldAgain = 20;       // s after that before it pulls aside again
    float rejoinBack = 12;       // m kept clear behind it in the lane to pull out
    float placeKeep = 14;        // m from the truck's places (trigger volumes) nobody pulls in
    float placeLargest = 40;     // m: a trigger reaching further is a zone, not a place
    double placesEvery = 2;      // s between looks for the places
    float spawnAheadKeep = 400;  // m: never appears ahead of the truck in its lane within this
    float kerbSpeed = 1.5f;      // sideways, while pulling in
    float cornerKeep = 30;       // never parks this near a lane's end (the trailer cuts the corners)
    float waitBack = 24;         // m before a lane's end where a car waits for the junction
    float waitTuck = 1.5f;       // m a car waiting there keeps right of its lane's centre
    float tuckSpeed = 3;         // m/s: slowing to stop there, it starts to keep right
    float tuckReach = 16;        // m short of the waiting place, standing (queued for it), it already keeps right
    float spawnEndKeep = 6;      // nor appears this near the curve
    float spawnSpacing = 14;     // nor this near another car in the lane
    float spawnMargin = 6;       // out of the view by this much
    float widestAspect = 2.2f;   // the widest screen drawn (a phone held sideways)
    int spawnsPerStep = 4;
    // Beyond this many m from the truck a car drives on every few steps
    // only, the time between at once: nothing there is near enough to touch
    // it or to be reckoned with by it. Within `smoothLook` its look still
    // moves every step (on along its heading), so the eye sees no stutter.
    float farDistance = 80;
    uint32_t farEvery = 5;
    float smoothLook = 150;
    // A body this near the truck is solid, and stays so until this far. At
    // the two's closing speeds (60 km/h each) the truck needs over a second
    // to reach one that turns solid: well within the steps it has.
    float solidOn = 40, solidOff = 55;
    int refreshSteps = 25;     // the truck's bodies (a trailer hitched or dropped) looked up again (0.5 s)
    int searchSteps = 1500;    // the world searched again for the truck and the camera (30 s), unless they went
    float minMoverMass = 100;  // kg: lighter dynamic bodies are not worth stopping for
};
constexpr Tuning kTune{};

constexpr float kRadToDeg = 57.2957795f;

Vec2 bezier(const Vec2& a, const Vec2& b, const Vec2& c, float t) {
    const float u = 1 - t;
    return a * (u * u) + b * (2 * u * t) + c * (t * t);
}
Vec2 bezierDir(const Vec2& a, const Vec2& b, const Vec2& c, float t) {
    return plane::normalized((b - a) * (2 * (1 - t)) + (c - b) * (2 * t));
}

const char* const kCarColours[] = {"#b8322c", "#2d5fa8", "#e9e9e4", "#9ea4aa", "#2b2d30", "#d9a82b", "#3f7a4a"};
const char* const kVanColours[] = {"#f2f2ee", "#b9bec4", "#3a6fb0", "#d8702a"};

Color colourOf(const std::string& hex) {
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f; };
    return {byte(1), byte(3), byte(5), 1};
}

void part(World& w, GameObject& parent, const char* name, PrimitiveShape shape, Vec3 at, Vec3 size,
          const std::string& colour, Vec3 euler = {}) {
    GameObject& o = w.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) o.transform().setLocalEulerAngles(euler);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.color = colourOf(colour);
}

}  // namespace

// ------------------------------------------------------------ set-up

const RoadGraph* Traffic::graph() {
    if (graphCache_) return graphCache_;
    RoadNetwork* net = network.get();
    if (!net) net = world().findFirst<RoadNetwork>();
    if (!net) return nullptr;
    graphCache_ = &net->graph();
    terrain_ = world().findFirst<TerrainCollider>();
    // The ground is checked once here: its own height query checks the
    // whole grid on every call, which per car and step is most of a step.
    terrainOk_ = terrain_ && terrain_->problem().empty();
    if (terrainOk_) terrainOrigin_ = terrain_->transform().position();
    return graphCache_;
}

uint32_t Traffic::roll() {
    // xorshift32: the traffic's own, so the game's draws are untouched.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
}

float Traffic::unit() { return static_cast<float>(roll() >> 8) * (1.0f / 16777216.0f); }

void Traffic::onStart() {
    // The vehicles are made at the first step, not here: objects made while
    // the world starts its behaviours would join the queue being worked.
}

void Traffic::build() {
    if (built_) return;
    const RoadGraph* g = graph();
    if (!g) return;
    built_ = true;
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    if (rng_ == 0) rng_ = 1;
    towns_ = 0;
    for (size_t n = 0; n < g->nodeCount(); ++n) towns_ = std::max(towns_, g->node(static_cast<int>(n)).city + 1);
    const size_t lanes = g->laneCount();
    laneKind_.assign(lanes, towns_);
    regionLanes_.assign(static_cast<size_t>(towns_) + 1, {});
    townLo_.assign(static_cast<size_t>(towns_), Vec2{1e9f, 1e9f});
    townHi_.assign(static_cast<size_t>(towns_), Vec2{-1e9f, -1e9f});
    for (size_t n = 0; n < g->nodeCount(); ++n) {
        const RoadNode& node = g->node(static_cast<int>(n));
        if (node.city < 0) continue;
        Vec2& lo = townLo_[static_cast<size_t>(node.city)];
        Vec2& hi = townHi_[static_cast<size_t>(node.city)];
        lo = {std::min(lo.x, node.position.x), std::min(lo.y, node.position.y)};
        hi = {std::max(hi.x, node.position.x), std::max(hi.y, node.position.y)};
    }
    for (size_t i = 0; i < lanes; ++i) {
        const RoadGraph::Lane& l = g->lane(static_cast<int>(i));
        const int a = g->node(l.from).city, b = g->node(l.to).city;
        const int kind = a == b && a >= 0 ? a : towns_;
        laneKind_[i] = kind;
        if (l.length > 2 * (kTune.cut + kTune.spawnEndKeep) + 4)
            regionLanes_[static_cast<size_t>(kind)].push_back(static_cast<int>(i));
    }
    junctions_.assign(g->nodeCount(), Junction{});
    bucketStart_.assign(lanes, 0);
    bucketEnd_.assign(lanes, 0);
    touched_.clear();

    const int total = std::max(0, perTown) * towns_ + std::max(0, perHighway);
    cars_.assign(static_cast<size_t>(total), Car{});
    order_.clear();
    order_.reserve(cars_.size());
    sortLane_.reserve(cars_.size());
    sortKey_.reserve(cars_.size());
    slot_.assign(cars_.size(), -1);
    onRoad_.clear();
    onRoad_.reserve(cars_.size());
    regionFirst_.assign(static_cast<size_t>(towns_) + 2, 0);
    size_t i = 0;
    for (int r = 0; r <= towns_; ++r) {
        const int count = r < towns_ ? perTown : perHighway;
        regionFirst_[static_cast<size_t>(r)] = i;
        regionFirst_[static_cast<size_t>(r) + 1] = i + static_cast<size_t>(std::max(0, count));
        for (int k = 0; k < count; ++k, ++i) {
            cars_[i].region = r;
            makeCar(i, unit() < vanProbability);
        }
    }
    refreshIn_ = 0;
    searchIn_ = 0;
}

void Traffic::makeCar(size_t i, bool van) {
    World& w = world();
    Car& c = cars_[i];
    c.van = van;
    c.length = van ? 5.0f : 4.3f;
    c.width = van ? 2.0f : 1.8f;
    c.topFactor = 0.92f + 0.08f * unit();
    const std::string colour = van ? kVanColours[roll() % std::size(kVanColours)]
                                   : kCarColours[roll() % std::size(kCarColours)];
    GameObject& o = w.createObject((van ? "TrafficVan" : "TrafficCar") + std::to_string(i), &gameObject());
    o.setActive(false);
    c.object = &o;
    const float height = van ? 2.3f : 1.55f;
    // The solid on a child of its own, so that far from the truck, where
    // nothing can touch it, it leaves the physics while the look drives on.
    GameObject& solid = w.createObject("Body", &o);
    c.solid = &solid;
    Rigidbody& rb = solid.addComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    rb.mass = van ? 2000 : 1300;
    c.body = &rb;
    BoxCollider& box = solid.addComponent<BoxCollider>();
    box.size = {c.width, height - 0.25f, c.length};
    box.center = {0, 0.25f + (height - 0.25f) * 0.5f, 0};
    solid.addComponent<TrafficCar>().owner = this;

    const float hl = c.length * 0.5f, hw = c.width * 0.5f;
    const std::string glass = "#27323d", tyre = "#1b1b1b", lamp = "#f4e9c8", tail = "#b01e1e";
    if (van) {
        // A box van: the load space behind, a lower cab with a sloping
        // windscreen in front.
        part(w, o, "Body", PrimitiveShape::Box, {0, 1.4f, -0.55f}, {c.width, 1.9f, c.length - 1.1f}, colour);
        part(w, o, "Cab", PrimitiveShape::Box, {0, 0.95f, hl - 0.6f}, {c.width, 1.0f, 1.2f}, colour);
        part(w, o, "Windscreen", PrimitiveShape::Wedge, {0, 1.8f, hl - 0.65f}, {c.width - 0.1f, 0.7f, 1.1f}, glass,
             {0, 180, 0});
        part(w, o, "SideWindowL", PrimitiveShape::Box, {-hw - 0.01f, 1.75f, hl - 1.45f}, {0.02f, 0.5f, 0.6f}, glass);
        part(w, o, "SideWindowR", PrimitiveShape::Box, {hw + 0.01f, 1.75f, hl - 1.45f}, {0.02f, 0.5f, 0.6f}, glass);
    } else {
        // A saloon: the body low and long, the glasshouse set back on it.
        part(w, o, "Body", PrimitiveShape::Box, {0, 0.72f, 0}, {c.width, 0.62f, c.length}, colour);
        part(w, o, "Cabin", PrimitiveShape::Box, {0, 1.28f, -0.25f}, {c.width - 0.2f, 0.52f, 2.1f}, glass);
        part(w, o, "Roof", PrimitiveShape::Box, {0, 1.56f, -0.3f}, {c.width - 0.24f, 0.06f, 1.8f}, colour);
        part(w, o, "Bonnet", PrimitiveShape::Wedge, {0, 1.1f, 1.15f}, {c.width - 0.2f, 0.16f, 0.5f}, glass,
             {0, 180, 0});
    }
    const float wheelY = 0.34f, axle = van ? hl - 0.85f : hl - 0.85f, rear = van ? -hl + 0.95f : -hl + 0.85f;
    const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int k = 0; k < 4; ++k) {
        const float x = (k % 2 ? 1.0f : -1.0f) * (hw - 0.12f);
        const float z = k < 2 ? axle : rear;
        part(w, o, wheels[k], PrimitiveShape::Cylinder, {x, wheelY, z}, {0.68f, 0.26f, 0.68f}, tyre, {0, 0, 90});
    }
    part(w, o, "LampL", PrimitiveShape::Box, {-hw + 0.3f, van ? 0.8f : 0.78f, hl + 0.01f}, {0.35f, 0.14f, 0.02f}, lamp);
    part(w, o, "LampR", PrimitiveShape::Box, {hw - 0.3f, van ? 0.8f : 0.78f, hl + 0.01f}, {0.35f, 0.14f, 0.02f}, lamp);
    part(w, o, "TailL", PrimitiveShape::Box, {-hw + 0.25f, van ? 0.9f : 0.85f, -hl - 0.01f}, {0.3f, 0.16f, 0.02f},
         tail);
    part(w, o, "TailR", PrimitiveShape::Box, {hw - 0.25f, van ? 0.9f : 0.85f, -hl - 0.01f}, {0.3f, 0.16f, 0.02f}, tail);
}

void Traffic::onDestroy() {
    for (Car& c : cars_) c.body = nullptr;
}

// ------------------------------------------------------------ movers

void Traffic::refreshObstacles() {
    // Read through the transforms and colliders only: asking the physics
    // for a body brings its settings up to date, which is not ours to time.
    // What moves that traffic must mind is the player's truck and what it
    // pulls: the bodies under the object tagged "Player".
    keep_.swap(obstacles_);
    obstacles_.clear();
    // A search of the whole world is dear (the towns are thousands of
    // objects): what was found is kept while it is still in play.
    const bool cameraGone = !camera_ || !camera_->isActiveAndEnabled();
    const bool playerGone = !player_ || !player_->activeInHierarchy();
    if (searchIn_ <= 0 || cameraGone || playerGone) {
        player_ = world().findWithTag("Player");
        camera_ = Camera::main(world());
        searchIn_ = kTune.searchSteps;
    }
    searchIn_ -= kTune.refreshSteps;
    if (GameObject* pl = player_.get())
        bodies_ = pl->getComponentsInChildren<Rigidbody>();
    else
        bodies_.clear();
    for (Rigidbody* rb : bodies_) {
        if (!rb || rb->isKinematic || rb->mass < kTune.minMoverMass || !rb->isActiveAndEnabled()) continue;
        Obstacle ob;
        ob.body = rb;
        bool known = false;
        for (const Obstacle& k : keep_)
            if (k.body.get() == rb) {
                ob = k;
                known = true;
                break;
            }
        if (!known) outline(ob);
        obstacles_.push_back(ob);
    }
    keep_.clear();
    updateObstacles(0);
}

void Traffic::outline(Obstacle& ob) {
    // The body's solid boxes (its own and its children's without a body of
    // their own) as one box in the body's frame, seen from above.
    const Transform& root = ob.body->transform();
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (BoxCollider* box : ob.body->gameObject().getComponentsInChildren<BoxCollider>()) {
        if (box->isTrigger || !box->enabled()) continue;
        if (Rigidbody* own = box->gameObject().getComponentInParent<Rigidbody>(); own && own != ob.body.get()) continue;
        const Transform& t = box->transform();
        for (int k = 0; k < 8; ++k) {
            const Vec3 c = box->center + Vec3{box->size.x * (k & 1 ? 0.5f : -0.5f),
                                              box->size.y * (k & 2 ? 0.5f : -0.5f),
                                              box->size.z * (k & 4 ? 0.5f : -0.5f)};
            const Vec3 l = root.inverseTransformPoint(t.transformPoint(c));
            lo = {std::min(lo.x, l.x), std::min(lo.y, l.z)};
            hi = {std::max(hi.x, l.x), std::max(hi.y, l.z)};
        }
    }
    if (lo.x > hi.x) {  // no boxes: a truck's size
        lo = {-1.25f, -4};
        hi = {1.25f, 4};
    }
    ob.localMid = (lo + hi) * 0.5f;
    ob.halfX = (hi.x - lo.x) * 0.5f;
    ob.halfZ = (hi.y - lo.y) * 0.5f;
    ob.radius = std::sqrt(ob.halfX * ob.halfX + ob.halfZ * ob.halfZ);
    ob.seen = false;
}

void Traffic::updateObstacles(float dt) {
    for (Obstacle& ob : obstacles_) {
        Rigidbody* rb = ob.body.get();
        if (!rb || !rb->isActiveAndEnabled()) {
            ob.radius = -1;
            continue;
        }
        if (ob.radius < 0) outline(ob);
        // Looked up again between steps: what was seen keeps its reading
        // (read twice in one step it would seem to stand still).
        if (dt <= 0 && ob.seen) continue;
        const Transform& t = rb->transform();
        const Vec3 mid = t.transformPoint({ob.localMid.x, 0, ob.localMid.y});
        const Vec3 ax = t.right(), az = t.forward();
        const Vec2 centre{mid.x, mid.z};
        ob.velocity = ob.seen && dt > 0 ? (centre - ob.centre) * (1.0f / dt) : Vec2{};
        ob.standing = ob.velocity.length() < kTune.standingSpeed ? ob.standing + dt : 0;
        ob.seen = true;
        ob.centre = centre;
        ob.axisX = plane::normalized({ax.x, ax.z});
        ob.axisZ = plane::normalized({az.x, az.z});
    }
}

void Traffic::updateView() {
    // Where the truck and the camera are, read once a step: every car asks.
    view_.player = false;
    if (GameObject* pl = player_.get()) {
        view_.player = true;
        view_.playerAt = plane::ground(pl->transform().position());
    }
    live_.assign(static_cast<size_t>(towns_) + 1, 1);
    for (int r = 0; r < towns_ && view_.player; ++r) {
        const Vec2 p = view_.playerAt;
        const Vec2 lo = townLo_[static_cast<size_t>(r)], hi = townHi_[static_cast<size_t>(r)];
        const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dz = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
        live_[static_cast<size_t>(r)] = std::sqrt(dx * dx + dz * dz) < townRadius;
    }
    view_.camera = false;
    const Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) return;
    const Transform& t = cam->transform();
    const Vec3 f = t.forward();
    view_.camera = true;
    view_.eye = plane::ground(t.position());
    view_.forward = plane::normalized({f.x, f.z});
    view_.far = cam->drawnFarPlane();
    view_.tanHalf = std::tan(cam->drawnFieldOfView() * 0.5f / kRadToDeg) * kTune.widestAspect;
}

float Traffic::truckDistance(Vec2 p) const {
    float best = INFINITY;
    for (const Obstacle& ob : obstacles_)
        if (ob.radius >= 0) best = std::min(best, plane::distance(p, ob.centre) - ob.radius);
    if (view_.player) best = std::min(best, plane::distance(p, view_.playerAt));
    return best;
}

bool Traffic::nearPlayer(Vec2 p, float distance) const { return truckDistance(p) < distance; }

bool Traffic::solidNow(const Car& c) const { return c.truckDist < (c.solidOn ? kTune.solidOff : kTune.solidOn); }

bool Traffic::visible(Vec2 p, float margin) const {
    if (!view_.camera) return false;
    const Vec2 fwd = view_.forward;
    if (fwd.length() < 0.5f) return plane::distance(p, view_.eye) < view_.far;  // looking down
    const Vec2 d = p - view_.eye;
    const float z = plane::dot(d, fwd);
    if (z < -margin || d.length() > view_.far + margin) return false;
    return std::fabs(plane::dot(d, plane::rightOf(fwd))) <= std::max(0.0f, z) * view_.tanHalf + margin;
}

bool Traffic::regionLive(int region) const {
    return region < 0 || static_cast<size_t>(region) >= live_.size() || live_[static_cast<size_t>(region)];
}

// ------------------------------------------------------------ lanes

float Traffic::key(const Car& c) const {
    return c.phase == Phase::Turning ? kTune.cut - (c.turn.length - c.turnS) : c.s;
}

int Traffic::bucketLane(const Car& c) const {
    if (!c.active) return -1;
    if (c.phase == Phase::Driving) return c.lane;
    if (c.phase == Phase::Turning) return c.next;
    return -1;
}

void Traffic::rebuildBuckets() {
    // Last step's order, less the cars that left the lanes and plus those
    // new on them, sorted again by lane and place along it: the cars hardly
    // move between steps, so the insertion sort has next to nothing to do,
    // and only the lanes that have cars are touched.
    //
    // Most steps nobody changed lanes, joined or left: then last step's
    // order is this step's, as the sort would find.
    bool same = true;
    for (size_t k = 0; k < order_.size() && same; ++k) {
        const Car& c = cars_[static_cast<size_t>(order_[k])];
        const int lane = bucketLane(c);
        const float kk = key(c);
        same = lane == sortLane_[k] && !(k > 0 && sortLane_[k - 1] == lane && sortKey_[k - 1] > kk);
        sortKey_[k] = kk;
    }
    for (size_t k = 0; k < onRoad_.size() && same; ++k) {
        const size_t i = static_cast<size_t>(onRoad_[k]);
        same = !(slot_[i] < 0 && bucketLane(cars_[i]) >= 0);
    }
    if (same) return;
    for (int l : touched_) bucketStart_[static_cast<size_t>(l)] = bucketEnd_[static_cast<size_t>(l)] = 0;
    touched_.clear();
    size_t n = 0;
    for (size_t k = 0; k < order_.size(); ++k) {
        const int car = order_[k];
        if (bucketLane(cars_[static_cast<size_t>(car)]) >= 0)
            order_[n++] = car;
        else
            slot_[static_cast<size_t>(car)] = -1;
    }
    order_.resize(n);
    for (int k : onRoad_) {
        const size_t i = static_cast<size_t>(k);
        if (slot_[i] < 0 && bucketLane(cars_[i]) >= 0) order_.push_back(k);
    }
    sortLane_.resize(order_.size());
    sortKey_.resize(order_.size());
    for (size_t k = 0; k < order_.size(); ++k) {
        const Car& c = cars_[static_cast<size_t>(order_[k])];
        sortLane_[k] = bucketLane(c);
        sortKey_[k] = key(c);
    }
    for (size_t k = 1; k < order_.size(); ++k) {
        const int car = order_[k], lane = sortLane_[k];
        const float kk = sortKey_[k];
        size_t m = k;
        while (m > 0 && (sortLane_[m - 1] > lane || (sortLane_[m - 1] == lane && sortKey_[m - 1] > kk))) {
            order_[m] = order_[m - 1];
            sortLane_[m] = sortLane_[m - 1];
            sortKey_[m] = sortKey_[m - 1];
            --m;
        }
        order_[m] = car;
        sortLane_[m] = lane;
        sortKey_[m] = kk;
    }
    for (size_t k = 0; k < order_.size(); ++k) {
        const int slot = static_cast<int>(k);
        slot_[static_cast<size_t>(order_[k])] = slot;
        const size_t lane = static_cast<size_t>(sortLane_[k]);
        if (k == 0 || sortLane_[k - 1] != sortLane_[k]) {
            bucketStart_[lane] = slot;
            touched_.push_back(sortLane_[k]);
        }
        bucketEnd_[lane] = slot + 1;
    }
}

void Traffic::chooseNext(Car& c) {
    const RoadGraph& g = *graphCache_;
    const RoadGraph::Lane& l = g.lane(c.lane);
    const std::vector<int>& out = g.outgoing(l.to);
    c.next = -1;
    if (out.empty()) return;
    int choices = 0;
    for (int o : out)
        if (o != l.reverse) ++choices;
    if (choices == 0) {
        c.next = out.front();  // a dead end: turn back
    } else {
        int pick = static_cast<int>(roll() % static_cast<uint32_t>(choices));
        for (int o : out)
            if (o != l.reverse && pick-- == 0) {
                c.next = o;
                break;
            }
    }
    // The curve from this lane into the next, through the junction.
    const RoadGraph::Lane& n = g.lane(c.next);
    const float cutIn = std::min(kTune.cut, l.length * 0.4f), cutOut = std::min(kTune.cut, n.length * 0.4f);
    Turn& t = c.turn;
    t.p0 = g.pointAt(c.lane, l.length - cutIn);
    t.p2 = g.pointAt(c.next, cutOut);
    const Vec2 da = g.directionAt(c.lane, l.length), db = g.directionAt(c.next, 0);
    const float cr = plane::cross(da, db);
    if (std::fabs(cr) < 0.15f) {
        t.p1 = (t.p0 + t.p2) * 0.5f;
    } else {
        const float along = std::clamp(plane::cross(t.p2 - t.p0, db) / cr, 0.0f, cutIn + cutOut);
        t.p1 = t.p0 + da * along;
    }
    t.length = 0;
    Vec2 prev = t.p0;
    for (int k = 1; k <= 8; ++k) {
        const Vec2 q = bezier(t.p0, t.p1, t.p2, static_cast<float>(k) / 8);
        t.length += plane::distance(prev, q);
        prev = q;
    }
    t.length = std::max(t.length, 0.5f);
    const float straight = plane::dot(da, db);
    const float limit = std::min(l.speedLimit, n.speedLimit) / 3.6f;
    t.speed = straight > 0.95f ? limit
                               : std::clamp(std::sqrt(kTune.sideGrip * kTune.cut * std::max(0.3f, 1 + straight)),
                                            kTune.minTurnSpeed, limit);
}

Vec2 Traffic::pointAhead(const Car& c, float d, Vec2* dir) const {
    const RoadGraph& g = *graphCache_;
    float rest;
    if (c.phase == Phase::Turning) {
        rest = c.turnS + d;
    } else {
        const RoadGraph::Lane& l = g.lane(c.lane);
        const float stop = l.length - std::min(kTune.cut, l.length * 0.4f);
        const float at = c.s + d;
        if (at <= stop || c.next < 0) return dir ? g.pointAt(c.lane, at, *dir) : g.pointAt(c.lane, at);
        rest = at - stop;
    }
    if (rest <= c.turn.length) {
        const float t = rest / c.turn.length;
        if (dir) *dir = bezierDir(c.turn.p0, c.turn.p1, c.turn.p2, t);
        return bezier(c.turn.p0, c.turn.p1, c.turn.p2, t);
    }
    const float on = std::min(kTune.cut, g.lane(c.next).length * 0.4f) + rest - c.turn.length;
    return dir ? g.pointAt(c.next, on, *dir) : g.pointAt(c.next, on);
}

float Traffic::groundAt(Vec2 p) const {
    const TerrainCollider* t = terrain_.get();
    if (!t || !terrainOk_) return 0;
    // The collider's own triangles (each cell split along its south-east to
    // north-west diagonal), so a car stands where the truck would.
    const float u = (p.x - terrainOrigin_.x) / t->cellSize, v = (p.y - terrainOrigin_.z) / t->cellSize;
    const float umax = static_cast<float>(t->columns - 1), vmax = static_cast<float>(t->rows - 1);
    if (!(u >= 0 && v >= 0 && u <= umax && v <= vmax)) return 0;
    const int i = std::min(static_cast<int>(u), t->columns - 2), j = std::min(static_cast<int>(v), t->rows - 2);
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    const float h00 = t->sample(i, j), h10 = t->sample(i + 1, j), h01 = t->sample(i, j + 1),
                h11 = t->sample(i + 1, j + 1);
    const float h = fu + fv <= 1 ? h00 + fu * (h10 - h00) + fv * (h01 - h00)
                                 : h11 + (1 - fu) * (h01 - h11) + (1 - fv) * (h10 - h11);
    return terrainOrigin_.y + h;
}

void Traffic::settle(Car& c, bool solid) {
    // A car that nobody draws moves its object only while it is solid: the
    // body follows the object, and it must be where the car is before it
    // joins the physics.
    if (solid || !world().headless()) moveObject(c);
    setSolid(c, solid);
}

void Traffic::moveObject(Car& c) { moveObject(c, c.pos); }

void Traffic::moveObject(Car& c, Vec2 at) {
    if (GameObject* o = c.object.get())
        o->transform().setPositionAndRotation({at.x, groundAt(at), at.y},
                                              Quat::euler(0, std::atan2(c.dir.x, c.dir.y) * kRadToDeg, 0));
}

void Traffic::pose(Car& c, bool move) {
    Vec2 dir;
    Vec2 p;
    if (c.phase == Phase::Turning) {
        const float t = std::clamp(c.turnS / c.turn.length, 0.0f, 1.0f);
        p = bezier(c.turn.p0, c.turn.p1, c.turn.p2, t);
        dir = bezierDir(c.turn.p0, c.turn.p1, c.turn.p2, t);
    } else {
        p = graphCache_->pointAt(c.lane, c.s, dir);
    }
    if (c.kerb > 0) p = p + plane::rightOf(dir) * c.kerb;
    c.pos = p;
    c.dir = dir;
    if (move) moveObject(c);
}

float Traffic::leaderGap(size_t i, float range, float* leaderSpeed) const {
    const Car& c = cars_[i];
    const int b = bucketLane(c);
    const int slot = slot_[i];
    *leaderSpeed = 0;
    if (b < 0 || slot < 0) return INFINITY;
    if (slot + 1 < bucketEnd_[static_cast<size_t>(b)]) {
        const Car& o = cars_[static_cast<size_t>(order_[static_cast<size_t>(slot + 1)])];
        *leaderSpeed = o.speed;
        return key(o) - key(c) - (c.length + o.length) * 0.5f;
    }
    if (c.phase != Phase::Driving || c.next < 0) return INFINITY;
    const RoadGraph::Lane& l = graphCache_->lane(c.lane);
    const float toTurn = l.length - std::min(kTune.cut, l.length * 0.4f) - c.s;
    if (toTurn > range) return INFINITY;
    const int lo = bucketStart_[static_cast<size_t>(c.next)], hi = bucketEnd_[static_cast<size_t>(c.next)];
    if (lo >= hi) return INFINITY;
    const Car& o = cars_[static_cast<size_t>(order_[static_cast<size_t>(lo)])];
    *leaderSpeed = o.speed;
    const float cutOut = std::min(kTune.cut, graphCache_->lane(c.next).length * 0.4f);
    return toTurn + c.turn.length + (key(o) - cutOut) - (c.length + o.length) * 0.5f;
}

float Traffic::obstacleAhead(const Car& c, float range) const {
    float best = INFINITY;
    // The line ahead moves at most this far for each metre along it: a
    // metre on the lanes, more on the part of a junction's curve where it
    // is drawn fastest.
    float stretch = 1;
    if (c.next >= 0 || c.phase == Phase::Turning) {
        const Turn& t = c.turn;
        stretch = std::max(stretch, 2 * std::max(plane::distance(t.p0, t.p1), plane::distance(t.p1, t.p2)) / t.length);
    }
    for (const Obstacle& ob : obstacles_) {
        if (ob.radius < 0) continue;
        if (plane::distance(c.pos, ob.centre) > range + ob.radius + c.length) continue;
        const float reach = c.width * 0.5f + kTune.moverMargin;
        const float hx = ob.halfX + reach, hz = ob.halfZ + reach;
        const float corner = std::sqrt(hx * hx + hz * hz);  // no point of the grown box is farther from its middle
        for (float d = 0; d <= range && d < best; d += kTune.sampleStep) {
            const Vec2 p = pointAhead(c, d + c.length * 0.5f, nullptr) - ob.centre;
            if (std::fabs(plane::dot(p, ob.axisX)) <= hx && std::fabs(plane::dot(p, ob.axisZ)) <= hz) {
                best = d;
                break;
            }
            // The samples that cannot reach the box yet are passed over: the
            // same ones are tested, the answer is the same, at a fraction of
            // the look-ups when the truck is well off the line ahead.
            const float clear = p.length() - corner - 0.01f;
            for (float skipped = stretch * kTune.sampleStep; skipped < clear; skipped += stretch * kTune.sampleStep)
                d += kTune.sampleStep;
        }
    }
    return best;
}

float Traffic::clearIn(const Car& c) const {
    // Seconds until a car going through the junction ahead of it (or the one
    // it is in, or just out of) is clear of it, at its turning pace.
    if (c.lane < 0) return 0;
    const RoadGraph::Lane& l = graphCache_->lane(c.lane);
    const float turnSpeed = std::max(kTune.minTurnSpeed, c.turn.speed);
    const float out = kTune.junctionClear + c.length;
    if (c.phase == Phase::Turning) return (c.turn.length - c.turnS + out) / std::max(c.speed, kTune.minTurnSpeed);
    if (c.phase != Phase::Driving) return 0;
    if (c.holds >= 0 && l.to != c.holds) {  // through, and leaving it
        const float cutOut = std::min(kTune.cut, l.length * 0.4f);
        return std::max(0.0f, cutOut + c.length - c.s) / std::max(c.speed, kTune.minTurnSpeed);
    }
    const float toCurve = std::max(0.0f, l.length - std::min(kTune.cut, l.length * 0.4f) - c.s);
    // Slower than the turn, it gathers speed on the way: half way there on average.
    const float approach = c.speed < turnSpeed ? 0.5f * (c.speed + turnSpeed) : c.speed;
    return toCurve / approach + (c.turn.length + out) / turnSpeed;
}

bool Traffic::leadAsking(int node, int self) const {
    const Junction& j = junctions_[static_cast<size_t>(node)];
    if (j.lead < 0 || j.lead == self || steps_ - j.leadStep > 1) return false;
    const Car& o = cars_[static_cast<size_t>(j.lead)];
    return o.active && o.phase == Phase::Driving && !o.granted && graphCache_->lane(o.lane).to == node;
}

bool Traffic::junctionBusy(int node, int self) const {
    const Vec2 at = graphCache_->node(node).position;
    const Car& c = cars_[static_cast<size_t>(self)];
    if (leadAsking(node, self)) return true;
    // The truck follows this car (it is behind, whatever it is doing), or
    // it is the truck that goes first.
    if (!c.lead) {
        const float clearTime = clearIn(c);  // going now
        for (const Obstacle& ob : obstacles_) {
            if (ob.radius < 0) continue;
            // The truck queueing behind this car waits for it, not it for the truck.
            const Vec2 rel = ob.centre - c.pos;
            if (plane::dot(rel, c.dir) < -c.length * 0.5f && std::fabs(plane::cross(c.dir, rel)) < kTune.sameStreet)
                continue;
            // How far the junction's middle is from the mover's outline.
            const Vec2 to = at - ob.centre;
            const float ex = std::max(0.0f, std::fabs(plane::dot(to, ob.axisX)) - ob.halfX);
            const float ez = std::max(0.0f, std::fabs(plane::dot(to, ob.axisZ)) - ob.halfZ);
            const float d = std::sqrt(ex * ex + ez * ez);
            if (d < kTune.junctionClear) return true;
            // Near it and on the move, not away from it (swinging into the
            // street that leads there, say): the truck goes first.
            const float closing = plane::dot(ob.velocity, plane::normalized(to));
            if (d < kTune.junctionNear && ob.velocity.length() > kTune.closingSpeed && closing > -kTune.comingSpeed)
                return true;
            // Coming at it from further: the truck goes first unless the car
            // would be through and clear with time to spare before the truck
            // is in it. A rig pulling away is slow only for a while: it is
            // reckoned at least at a town's pace.
            if (closing > kTune.comingSpeed && d < kTune.junctionLook &&
                (d - kTune.junctionClear) / std::max(closing, kTune.truckPace) < clearTime + kTune.junctionSpare)
                return true;
            // Waiting at it, facing in, or stopped a little way short (at a
            // place by the road, about to pull away): the truck's turn is
            // next. Stopped there long, it lets the cars by.
            if (plane::dot(plane::normalized(to), ob.axisZ) > kTune.facingIn &&
                (d < kTune.queueReach || (d < kTune.junctionNear && ob.standing < kTune.standsLong)))
                return true;
        }
    }
    // Room on the far side: a car that cannot get clear of the junction
    // waits short of it rather than stand in the middle.
    if (c.next >= 0) {
        const int lo = bucketStart_[static_cast<size_t>(c.next)], hi = bucketEnd_[static_cast<size_t>(c.next)];
        const float cutOut = std::min(kTune.cut, graphCache_->lane(c.next).length * 0.4f);
        for (int k = lo; k < hi; ++k) {
            const Car& o = cars_[static_cast<size_t>(order_[static_cast<size_t>(k)])];
            if (&o == &c) continue;
            // Where it will be by the time this car is out there: one moving
            // off makes room as it goes.
            if (key(o) + o.speed * kTune.roomAhead - o.length * 0.5f < cutOut + c.length + standingGap) return true;
            break;
        }
    }
    return false;
}

// ------------------------------------------------------------ the step

void Traffic::leaveJunction(int node) {
    Junction& j = junctions_[static_cast<size_t>(node)];
    if (j.holders > 0 && --j.holders == 0) j.entry = -1;
}

void Traffic::release(size_t i) {
    Car& c = cars_[i];
    const int me = static_cast<int>(i);
    if (c.holds >= 0) leaveJunction(c.holds);
    if (c.lane >= 0 && graphCache_) {
        Junction& ahead = junctions_[static_cast<size_t>(graphCache_->lane(c.lane).to)];
        if (ahead.candidate == me) ahead.candidate = -1;
    }
    c.holds = -1;
    c.granted = false;
    c.requestedAt = -1;
}

void Traffic::setSolid(Car& c, bool on) {
    if (c.solidOn == on) return;
    c.solidOn = on;
    if (GameObject* o = c.solid.get()) o->setActive(on);
}

void Traffic::retire(size_t i) {
    release(i);
    Car& c = cars_[i];
    if (c.active) onRoad_.erase(std::lower_bound(onRoad_.begin(), onRoad_.end(), static_cast<int>(i)));
    c.active = false;
    c.phase = Phase::Off;
    c.kerb = 0;
    c.speed = 0;
    c.blockedFor = 0;
    c.pending = 0;
    if (GameObject* o = c.object.get()) o->setActive(false);
}

void Traffic::step(size_t i, float dt) {
    Car& c = cars_[i];
    const RoadGraph& g = *graphCache_;
    if (c.phase == Phase::Parked) {
        // Pulled in for good only so long: a parked car in a driver's way
        // (beside a drop point, on a tight turn) must not hold it for ever.
        c.blockedFor += dt;
        if (c.blockedFor > 3 * parkAfter) {
            ++parkings_;
            retire(i);
            return;
        }
        // Sideways only while nothing that moves is beside it.
        if (c.kerb < kTune.kerbOffset && !moverNear(c.pos + plane::rightOf(c.dir) * 0.5f, c.length * 0.5f + 1))
            c.kerb = std::min(kTune.kerbOffset, c.kerb + kTune.kerbSpeed * dt);
        pose(c, false);
        settle(c, solidNow(c));
        return;
    }
    if (c.phase == Phase::Yielding) return stepYielding(i, dt);
    const RoadGraph::Lane& l = g.lane(c.lane);
    const float cutIn = std::min(kTune.cut, l.length * 0.4f);
    const float stopLine = l.length - cutIn;  // where the curve begins
    // Where it waits its turn: further back than the curve, out of the
    // sweep of a trailer turning through the junction.
    const float waitLine = std::min(stopLine, l.length - std::min(kTune.waitBack, l.length * 0.45f));
    const int node = l.to;
    const float v = c.speed;
    auto stopWithin = [](float d) { return std::sqrt(2 * kTune.comfortBrake * std::max(0.0f, d)); };

    float truckGap = INFINITY, closing = 0;
    c.lead = c.phase == Phase::Driving && leads(i, &truckGap, &closing);
    // The truck behind: the full posted pace, never its own slower one.
    float limit = (c.phase == Phase::Turning ? std::min(l.speedLimit, g.lane(c.next).speedLimit) : l.speedLimit) /
                  3.6f * (c.lead ? 1.0f : c.topFactor);
    if (c.yieldAgain > 0) c.yieldAgain -= dt;
    // Mid-street with the truck coming up behind: aside, and let it by. Not
    // near either end: a trailer turning cuts the corners there.
    const bool roomToStop = c.s > kTune.cornerKeep &&
                            c.s + v * v / (2 * kTune.yieldBrake) < l.length - kTune.cornerKeep;
    if (c.lead && !c.granted && c.holds < 0 && c.yieldAgain <= 0 && truckGap < kTune.yieldGap &&
        closing > kTune.yieldSlower && roomToStop && !kerbTaken(c)) {
        release(i);
        c.phase = Phase::Yielding;
        c.yieldFor = 0;
        c.blockedFor = 0;
        ++yields_;
        stepYielding(i, dt);
        return;
    }
    float want = limit;
    bool waitingAtJunction = false;
    if (c.phase == Phase::Turning) {
        want = std::min(want, c.turn.speed);
    } else {
        if (c.next < 0) chooseNext(c);
        const float toStop = stopLine - c.s, toWait = waitLine - c.s;
        want = std::min(want, std::sqrt(c.turn.speed * c.turn.speed + 2 * kTune.comfortBrake * std::max(0.0f, toStop)));
        Junction& j = junctions_[static_cast<size_t>(node)];
        // With the truck behind it, from anywhere on the lane it keeps the
        // junction ahead for itself and the truck: nobody else starts across.
        if (c.lead && !c.granted) {
            j.lead = static_cast<int>(i);
            j.leadStep = steps_;
        }
        if (!c.granted && toWait < v * v / (2 * kTune.comfortBrake) + kTune.askMargin) {
            // First come, first served: the earliest asker gets the junction
            // once it is empty and nobody is about to come through.
            if (c.requestedAt < 0) c.requestedAt = world().time();
            const int me = static_cast<int>(i);
            if (j.candidate < 0 || j.candidate == me) {
                j.candidate = me;
            } else {
                const Car& other = cars_[static_cast<size_t>(j.candidate)];
                const bool stillAsking = other.active && other.phase == Phase::Driving && other.requestedAt >= 0 &&
                                         !other.granted && g.lane(other.lane).to == node;
                if (!stillAsking || other.requestedAt > c.requestedAt) j.candidate = me;
            }
            // The first asker goes first, unless it cannot go for a reason
            // of its own (no room where it is heading): then the next may.
            // One with the truck behind it goes before them all.
            const bool myTurn = c.lead || j.candidate == me || junctionBusy(node, j.candidate);
            // Cars from one street may follow each other through; from
            // another street, only once it is empty.
            if ((j.holders == 0 || j.entry == c.lane) && myTurn && !junctionBusy(node, me)) {
                if (j.holders++ == 0) j.entry = c.lane;
                if (j.candidate == me) j.candidate = -1;
                c.holds = node;
                c.granted = true;
                c.requestedAt = -1;
            }
        }
        // Granted, it still waits at the line while the truck comes through:
        // standing at the line it looks again before every pull-away, and
        // only once past it (or unable to stop short of it) is it on its way.
        const bool go = c.granted && (c.s > waitLine || !junctionBusy(node, static_cast<int>(i)) ||
                                      c.s + v * v / (2 * kTune.hardBrake) > waitLine + 0.01f);
        // Given the junction but still at the line, it hands it back to a
        // car the truck is following, so that the rig never waits for it.
        if (c.granted && !go && leadAsking(node, static_cast<int>(i))) {
            release(i);
            c.requestedAt = world().time();
        }
        if (!go) {
            want = std::min(want, stopWithin(toWait - 0.3f));
            waitingAtJunction = true;
        }
    }
    const float range = kTune.lookMin + v * kTune.lookTime;
    float leaderSpeed = 0;
    const float gap = leaderGap(i, range + 10, &leaderSpeed);
    if (gap < INFINITY) {
        const float room = gap - standingGap;
        want = std::min(want, std::max(0.0f, std::min(room / std::max(0.1f, followTime) + leaderSpeed * 0.5f,
                                                      std::sqrt(leaderSpeed * leaderSpeed +
                                                                2 * kTune.comfortBrake * std::max(0.0f, room)))));
        if (room <= 0) want = 0;
    }
    const float mover = obstacleAhead(c, range);
    if (mover < INFINITY) want = std::min(want, stopWithin(mover - kTune.moverGap));

    if (want > v)
        c.speed = std::min(want, v + kTune.accel * dt);
    else
        c.speed = std::max(want, v - kTune.hardBrake * dt);

    // Stuck: standing with somewhere it wants to go. Holding up the truck
    // queued behind it, it gives up three times as fast.
    if (c.speed < kTune.standingSpeed)
        c.blockedFor += moverQueued(c) ? 3 * dt : dt;
    else
        c.blockedFor = 0;

    // Waiting for the junction it keeps to the right, clear of a truck
    // swinging wide out of the turn into the other lane; on its way again it
    // is back on the centre line well before the curve.
    {
        const bool atLine = c.s > waitLine - kTune.tuckReach && c.s < stopLine && c.speed < kTune.tuckSpeed;
        const float tuck = c.phase == Phase::Driving && atLine ? kTune.waitTuck : 0.0f;
        if (c.kerb < tuck)
            c.kerb = std::min(tuck, c.kerb + kTune.kerbSpeed * dt);
        else if (c.kerb > tuck)
            c.kerb = std::max(tuck, c.kerb - kTune.kerbSpeed * dt);
    }
    if (c.phase == Phase::Turning) {
        c.turnS += c.speed * dt;
        if (c.turnS >= c.turn.length) {
            const float over = c.turnS - c.turn.length;
            c.lane = c.next;
            c.s = std::min(kTune.cut, g.lane(c.lane).length * 0.4f) + over;
            c.next = -1;
            c.phase = Phase::Driving;
        }
    } else {
        c.s += c.speed * dt;
        if (waitingAtJunction && c.s > waitLine) {
            c.s = waitLine;
            c.speed = 0;
        }
        if (c.s >= stopLine) {
            if (c.granted && !waitingAtJunction) {
                c.kerb = 0;
                c.cameFrom = c.lane;
                c.phase = Phase::Turning;
                c.turnS = c.s - stopLine;
                c.granted = false;
            } else {
                c.s = stopLine;
                c.speed = 0;
            }
        }
    }
    // Out of the junction: the next may have it.
    if (c.phase == Phase::Driving && c.holds >= 0 && !c.granted) {
        const float cutOut = std::min(kTune.cut, g.lane(c.lane).length * 0.4f);
        if (c.s > cutOut + c.length) {
            leaveJunction(c.holds);
            c.holds = -1;
        }
    }
    pose(c, false);
    c.truckDist = truckDistance(c.pos);
    settle(c, solidNow(c));

    if (c.blockedFor > parkAfter && c.phase == Phase::Driving) {
        const bool inCorner = c.s < kTune.cornerKeep || c.s > l.length - kTune.cornerKeep;
        if (!visible(c.pos, kTune.spawnMargin)) {
            ++parkings_;
            retire(i);
        } else if (!inCorner && !kerbTaken(c)) {
            ++parkings_;
            release(i);
            c.phase = Phase::Parked;
            c.speed = 0;
        } else if (c.blockedFor > 2 * parkAfter) {
            // Nowhere to pull in and still stuck: taken away even in sight,
            // so that a jam never locks the roads for good.
            ++parkings_;
            retire(i);
        }
    }
}

float Traffic::truckBehind(int lane, float s, Vec2 at, Vec2 dir, float reach, float* closing) const {
    // The gap from the truck's front (or its trailer's) to a point of a
    // lane, when the truck drives that lane towards it; infinity otherwise.
    float best = INFINITY;
    for (const Obstacle& ob : obstacles_) {
        if (ob.radius < 0) continue;
        const Vec2 rel = ob.centre - at;
        const float back = -plane::dot(rel, dir);
        if (back <= 0 || back > reach + ob.halfZ) continue;
        if (plane::dot(ob.axisZ, dir) < kTune.sameWay) continue;
        // On the lane's line that far back (straight back past its start).
        const Vec2 line = s - back >= 0 ? graphCache_->pointAt(lane, s - back) : at - dir * back;
        if (plane::distance(line, ob.centre) > kTune.inLane) continue;
        const float gap = back - ob.halfZ;
        if (gap < best) {
            best = gap;
            if (closing) *closing = plane::dot(ob.velocity, dir);
        }
    }
    return best;
}

bool Traffic::leads(size_t i, float* gap, float* closing) const {
    const Car& c = cars_[i];
    // Nowhere near the truck: not in front of it either (the lane's bend
    // allowed for).
    if (c.truckDist > kTune.leadReach + c.length + kTune.leadSlack) return false;
    const float g = truckBehind(c.lane, c.s, c.pos, c.dir, kTune.leadReach + c.length * 0.5f, closing);
    if (g == INFINITY) return false;
    *gap = g - c.length * 0.5f;
    *closing -= c.speed;
    // Another car between: that one is the truck's leader.
    const int slot = slot_[i];
    if (slot > bucketStart_[static_cast<size_t>(c.lane)]) {
        const Car& behind = cars_[static_cast<size_t>(order_[static_cast<size_t>(slot - 1)])];
        if (key(behind) > c.s - g) return false;
    }
    return true;
}

bool Traffic::truckPassed(const Car& c) const {
    for (const Obstacle& ob : obstacles_) {
        if (ob.radius < 0) continue;
        const Vec2 rel = ob.centre - c.pos;
        if (rel.length() > kTune.leadReach + ob.radius) continue;
        if (std::fabs(plane::cross(c.dir, rel)) > kTune.kerbOffset + ob.halfX + 2) continue;  // not on this street
        // Its tail ahead of the car's nose, with room.
        if (plane::dot(rel, c.dir) - ob.halfZ < c.length * 0.5f + kTune.yieldClear) return false;
    }
    return true;
}

bool Traffic::roomToRejoin(size_t i) const {
    const Car& c = cars_[i];
    const int lo = bucketStart_[static_cast<size_t>(c.lane)], hi = bucketEnd_[static_cast<size_t>(c.lane)];
    for (int k = lo; k < hi; ++k) {
        const Car& o = cars_[static_cast<size_t>(order_[static_cast<size_t>(k)])];
        const float d = key(o) - c.s;
        if (d > -(kTune.rejoinBack + (c.length + o.length) * 0.5f) && d < (c.length + o.length) * 0.5f + standingGap)
            return false;
    }
    return true;
}

void Traffic::stepYielding(size_t i, float dt) {
    // Aside at the kerb, stopped, until the rig is by; then back into the
    // lane behind it. A truck that stops behind it is waited for only so
    // long: the car then goes on ahead of it.
    Car& c = cars_[i];
    const RoadGraph::Lane& l = graphCache_->lane(c.lane);
    c.yieldFor += dt;
    c.speed = std::max(0.0f, c.speed - kTune.yieldBrake * dt);
    c.s = std::min(c.s + c.speed * dt, std::max(c.s, l.length - kTune.cornerKeep));
    c.kerb = std::min(kTune.kerbOffset, c.kerb + kTune.yieldSide * dt);
    bool truckStands = true;
    for (const Obstacle& ob : obstacles_)
        if (ob.radius >= 0 && ob.velocity.length() > kTune.standingSpeed) truckStands = false;
    // Waited for long enough, it goes on ahead of a truck standing behind
    // it, never out in front of one beside it.
    const bool waitedEnough = truckStands && c.yieldFor > kTune.yieldWait &&
                              truckBehind(c.lane, c.s, c.pos, c.dir, kTune.leadReach, nullptr) >
                                  kTune.moverGap + c.length * 0.5f;
    if (c.speed <= 0 && (truckPassed(c) || waitedEnough) && roomToRejoin(i)) {
        c.phase = Phase::Driving;
        if (waitedEnough) c.yieldAgain = kTune.yieldAgain;
        c.yieldFor = 0;
    }
    pose(c, false);
    c.truckDist = truckDistance(c.pos);
    settle(c, solidNow(c));
    if (c.yieldFor > 3 * parkAfter) {
        // Hemmed in for good (a queue behind it never clears): gone.
        ++parkings_;
        retire(i);
    }
}

bool Traffic::besidePlace(Vec2 spot) {
    // The truck's places (job boards, hitch and drop points) are trigger
    // volumes at the roadside: a car pulled in there stands where the truck
    // is going. Looked up afresh now and then: a drop point comes with a job.
    const double now = world().time();
    if (placesAt_ < 0 || now - placesAt_ > kTune.placesEvery) {
        placesAt_ = now;
        places_.clear();
        for (BoxCollider* b : world().findAll<BoxCollider>()) {
            if (!b->isTrigger || !b->isActiveAndEnabled()) continue;
            const Transform& t = b->transform();
            const Vec3 size = b->size.scaled(t.lossyScale());
            const float reach = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
            if (reach > kTune.placeLargest) continue;  // a zone, not a place
            places_.push_back({plane::ground(t.transformPoint(b->center)), reach});
        }
    }
    for (const Place& p : places_)
        if (plane::distance(p.at, spot) < p.reach + kTune.placeKeep) return true;
    return false;
}

bool Traffic::kerbTaken(const Car& c) {
    const Vec2 spot = c.pos + plane::rightOf(c.dir) * kTune.kerbOffset;
    if (besidePlace(spot)) return true;
    for (int k : onRoad_)
        if (const Car& o = cars_[static_cast<size_t>(k)];
            &o != &c && (o.phase == Phase::Parked || o.phase == Phase::Yielding) &&
            plane::distance(o.pos + plane::rightOf(o.dir) * (kTune.kerbOffset - o.kerb), spot) <
                (c.length + o.length) * 0.5f + 1)
            return true;
    return false;
}

bool Traffic::trySpawn(size_t i) {
    Car& c = cars_[i];
    const std::vector<int>& lanes = regionLanes_[static_cast<size_t>(c.region)];
    if (lanes.empty()) return false;
    const int lane = lanes[roll() % lanes.size()];
    const RoadGraph::Lane& l = graphCache_->lane(lane);
    const float lo = kTune.cut + kTune.spawnEndKeep, hi = l.length - kTune.cut - kTune.spawnEndKeep;
    const float s = lo + (hi - lo) * unit();
    const Vec2 p = graphCache_->pointAt(lane, s);
    if (nearPlayer(p, spawnMinDistance)) return false;
    if (c.region >= towns_ && view_.player && !nearPlayer(p, highwayRadius)) return false;
    if (visible(p, kTune.spawnMargin)) return false;
    // Not ahead of the truck in the lane it drives: it would catch it up.
    if (truckBehind(lane, s, p, graphCache_->directionAt(lane, s), kTune.spawnAheadKeep, nullptr) < INFINITY)
        return false;
    for (int k : onRoad_)
        if (plane::distance(cars_[static_cast<size_t>(k)].pos, p) < kTune.spawnSpacing) return false;
    return place(i, lane, s, l.speedLimit / 3.6f * 0.6f);
}

void Traffic::leaveIfGone(size_t i) {
    // Left behind out of sight: taken away, to come back nearer.
    Car& c = cars_[i];
    const bool gone = c.region < towns_ ? !regionLive(c.region) : view_.player && c.truckDist > highwayRadius + 50;
    if ((gone || c.phase == Phase::Parked) && !visible(c.pos, kTune.spawnMargin)) {
        if (c.phase == Phase::Parked) ++parkings_;
        retire(i);
    }
}

void Traffic::spawnSome() {
    // A few tries a step, in the order the cars were made: each region's
    // cars lie together, so the regions without traffic are passed whole.
    if (!autoSpawn) return;
    int tries = 0;
    for (int r = 0; r <= towns_; ++r) {
        if (!regionLive(r)) continue;
        for (size_t i = regionFirst_[static_cast<size_t>(r)]; i < regionFirst_[static_cast<size_t>(r) + 1]; ++i) {
            if (cars_[i].active) continue;
            if (tries++ >= kTune.spawnsPerStep) return;
            trySpawn(i);
        }
    }
}

void Traffic::onFixedStep() {
    if (!built_) build();
    if (!graphCache_ || cars_.empty()) return;
    const float dt = world().deltaTime();
    if (dt <= 0) return;
    if (refreshIn_-- <= 0) {
        refreshObstacles();
        refreshIn_ = kTune.refreshSteps;
    }
    updateObstacles(dt);
    updateView();
    ++steps_;
    spawnSome();
    rebuildBuckets();
    const bool drawn = !world().headless();
    // The cars on the road as the step begins (one taken away on the way
    // drops out of the list).
    stepping_ = onRoad_;
    for (int k : stepping_) {
        const size_t i = static_cast<size_t>(k);
        Car& c = cars_[i];
        if (!c.active) continue;
        c.pending += dt;
        // Far off it drives on in fewer, longer steps, each its own turn so
        // that the work is spread over the steps.
        if (c.truckDist > kTune.farDistance && (steps_ + static_cast<uint32_t>(i)) % kTune.farEvery != 0) {
            if (drawn && c.truckDist < kTune.smoothLook && c.speed > 0)
                moveObject(c, c.pos + c.dir * (c.speed * c.pending));
            continue;
        }
        const float t = c.pending;
        c.pending = 0;
        step(i, t);
        if (c.active) leaveIfGone(i);
    }
}

// ------------------------------------------------------------ queries

bool Traffic::place(size_t i, int lane, float s, float speed) {
    if (!built_) build();
    if (i >= cars_.size() || !graphCache_ || lane < 0 || lane >= static_cast<int>(graphCache_->laneCount()))
        return false;
    release(i);
    updateView();
    Car& c = cars_[i];
    if (!c.active)
        onRoad_.insert(std::lower_bound(onRoad_.begin(), onRoad_.end(), static_cast<int>(i)), static_cast<int>(i));
    c.active = true;
    c.phase = Phase::Driving;
    c.lane = lane;
    c.s = std::clamp(s, 0.0f, graphCache_->lane(lane).length);
    c.speed = std::max(0.0f, speed);
    c.kerb = 0;
    c.blockedFor = 0;
    chooseNext(c);
    c.pending = 0;
    if (GameObject* o = c.object.get()) o->setActive(true);
    pose(c);
    c.truckDist = truckDistance(c.pos);
    setSolid(c, c.truckDist < kTune.solidOn);
    return true;
}

void Traffic::clear() {
    for (size_t i = 0; i < cars_.size(); ++i)
        if (cars_[i].active) retire(i);
}

Traffic::VehicleState Traffic::vehicle(size_t i) const {
    VehicleState v;
    if (i >= cars_.size()) return v;
    const Car& c = cars_[i];
    v.active = c.active;
    v.van = c.van;
    v.phase = c.active ? c.phase : Phase::Off;
    v.lane = c.phase == Phase::Turning ? c.next : c.lane;
    v.s = key(c);
    v.speed = c.speed;
    v.length = c.length;
    v.width = c.width;
    v.position = c.pos;
    v.heading = c.dir;
    v.blockedFor = c.blockedFor;
    return v;
}

GameObject* Traffic::vehicleObject(size_t i) const { return i < cars_.size() ? cars_[i].object.get() : nullptr; }

int Traffic::activeCount() const { return static_cast<int>(onRoad_.size()); }

void Traffic::vehicleHit(const Rigidbody*) { ++collisions_; }

bool Traffic::committed(const Car& c) const {
    if (c.phase != Phase::Driving) return c.phase == Phase::Turning;
    if (c.holds < 0 || graphCache_->lane(c.lane).to != c.holds) return true;  // through, and leaving it
    const float len = graphCache_->lane(c.lane).length;
    return c.s > len - std::min(kTune.waitBack, len * 0.45f) + 0.5f;
}

bool Traffic::standsBehind(Vec2 from, Vec2 back, float range, float halfWidth) const {
    for (int k : onRoad_) {
        const Car& c = cars_[static_cast<size_t>(k)];
        const Vec2 rel = c.pos - from;
        const float along = plane::dot(rel, back);
        if (along < -c.length || along > range + c.length) continue;
        if (std::fabs(plane::cross(back, rel)) < halfWidth + c.length * 0.5f) return true;
    }
    return false;
}

bool Traffic::moverQueued(const Car& c) const {
    for (const Obstacle& ob : obstacles_) {
        if (ob.radius < 0) continue;
        const Vec2 rel = ob.centre - c.pos;
        const float behind = -plane::dot(rel, c.dir);
        if (behind > 0 && behind < kTune.queuedBehind + ob.radius && std::fabs(plane::cross(c.dir, rel)) < 2.5f &&
            plane::dot(ob.velocity, c.dir) < kTune.closingSpeed)
            return true;
    }
    return false;
}

bool Traffic::moverNear(Vec2 p, float distance) const {
    for (const Obstacle& ob : obstacles_) {
        if (ob.radius < 0) continue;
        const Vec2 to = p - ob.centre;
        const float ex = std::max(0.0f, std::fabs(plane::dot(to, ob.axisX)) - ob.halfX);
        const float ez = std::max(0.0f, std::fabs(plane::dot(to, ob.axisZ)) - ob.halfZ);
        if (ex * ex + ez * ez < distance * distance) return true;
    }
    return false;
}

float Traffic::clearAhead(const RoutePath& path, float along, float range, float halfWidth, float pace,
                          float* speed) const {
    if (speed) *speed = 0;
    if (path.empty()) return INFINITY;
    const Vec2 here = path.pointAt(along);
    // The corridor's bounds over the range: a car outside them is not in
    // it, and is not worth the search along the line.
    Vec2 lo = here, hi = here;
    for (float d = kTune.corridorStep;; d += kTune.corridorStep) {
        const Vec2 q = path.pointAt(along + std::min(d, range));
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        if (d >= range) break;
    }
    const float pad = halfWidth + kTune.corridorPad;
    float best = INFINITY;
    for (int k : onRoad_) {
        const Car& c = cars_[static_cast<size_t>(k)];
        if (c.pos.x < lo.x - pad || c.pos.x > hi.x + pad || c.pos.y < lo.y - pad || c.pos.y > hi.y + pad) continue;
        if (plane::distance(here, c.pos) > range + c.length) continue;
        const float s = path.project(c.pos, along, range);
        if (s <= along) continue;
        const Vec2 p = path.pointAt(s);
        const Vec2 dir = plane::normalized(path.pointAt(s + 0.5f) - path.pointAt(s - 0.5f));
        const Vec2 side = plane::rightOf(dir);
        // The car's reach across the line and along it, whichever way it faces.
        const float across = std::fabs(plane::dot(c.dir, side)) * c.length * 0.5f +
                             std::fabs(plane::dot(c.dir, dir)) * c.width * 0.5f;
        const float alongReach = std::fabs(plane::dot(c.dir, dir)) * c.length * 0.5f +
                                 std::fabs(plane::dot(c.dir, side)) * c.width * 0.5f;
        if (std::fabs(plane::dot(c.pos - p, side)) > halfWidth + across) continue;
        const float d = s - along - alongReach;
        if (d < best) {
            best = d;
            // Driving the route's way it draws away at its speed; across it, not.
            if (speed) *speed = std::max(0.0f, plane::dot(c.dir, dir)) * c.speed;
        }
    }
    // A junction on the way that a car has been given: wait short of it
    // until that car is through, unless already in it.
    for (int k : onRoad_) {
        const Car& c = cars_[static_cast<size_t>(k)];
        // Only a car on its way through: one still at its waiting place
        // waits for the truck instead.
        if (c.holds < 0 || !committed(c)) continue;
        const Vec2 node = graphCache_->node(c.holds).position;
        if (plane::distance(here, node) > range + kTune.junctionKeep) continue;
        const float s = path.project(node, along, range + kTune.junctionKeep);
        if (plane::distance(path.pointAt(s), node) > kTune.junctionOnPath) continue;
        const float d = s - along - kTune.junctionKeep;
        if (d < -kTune.committed) continue;
        // A car that came the route's own way in is ahead in the lane, not
        // across it: followed like any car ahead, not waited for.
        const int from = c.phase == Phase::Driving && graphCache_->lane(c.lane).to == c.holds ? c.lane : c.cameFrom;
        if (from >= 0) {
            const RoadGraph::Lane& in = graphCache_->lane(from);
            const float back = std::min(kTune.waitBack, in.length * 0.45f);
            if (s - back >= 0 &&
                plane::distance(path.pointAt(s - back), graphCache_->pointAt(from, in.length - back)) < kTune.inLane)
                continue;
        }
        // Through and clear before the driver, at its pace, is there.
        if (pace > 0 && d / pace > clearIn(c) + kTune.clearSpare) continue;
        if (std::max(0.0f, d) < best) {
            best = std::max(0.0f, d);
            if (speed) *speed = 0;
        }
    }
    return best;
}

void Traffic::reflect(TypeBuilder<Traffic>& t) {
    t.field("network", &Traffic::network)
        .field("perTown", &Traffic::perTown, rules::range(0, 200))
        .field("perHighway", &Traffic::perHighway, rules::range(0, 200))
        .field("townRadius", &Traffic::townRadius, rules::range(0, 1e5))
        .field("highwayRadius", &Traffic::highwayRadius, rules::range(0, 1e5))
        .field("spawnMinDistance", &Traffic::spawnMinDistance, rules::range(0, 1e5))
        .field("followTime", &Traffic::followTime, rules::range(0, 10))
        .field("standingGap", &Traffic::standingGap, rules::range(0, 50))
        .field("parkAfter", &Traffic::parkAfter, rules::range(0, 1e4))
        .field("vanProbability", &Traffic::vanProbability, rules::range(0, 1))
        .field("seed", &Traffic::seed)
        .field("autoSpawn", &Traffic::autoSpawn);
    t.method("Clear", &Traffic::clear);
}

}  // namespace hl
