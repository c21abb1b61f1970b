#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "app/autopilot/RoadGraph.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl {

class Camera;
class RoadNetwork;
class RoutePath;
class Rigidbody;
class TerrainCollider;

// Cars and vans on the road network's lanes, around the player: a number in
// each town near the truck and on the highways around it. They keep to their
// lane and under its posted limit, follow at a safe gap, stop for the
// player's truck and trailer, take junctions one at a time (the first to
// arrive goes first, and nobody goes while the player is in or about to
// enter it), and when they have stood blocked too long they pull in to the
// kerb or, out of sight, are taken away. New ones always appear out of the
// camera's view and away from the truck, and the ones left far behind are
// moved to where the truck is going.
//
// They are kinematic bodies moved along the lane lines, so the truck hits
// them like any other solid and its collision costs the load the same way;
// the per-step work is a walk over a few flat arrays (no allocation).
class Traffic : public Behaviour {
public:
    Ref<RoadNetwork> network;     // empty: the first one in the world
    int perTown = 20;             // vehicles in each town near the player
    int perHighway = 20;          // vehicles on the highways around the player
    float townRadius = 250;       // m from a town's streets within which it has traffic
    float highwayRadius = 450;    // m from the player within which highway traffic drives
    float spawnMinDistance = 70;  // m from the player, at least, where one appears
    float followTime = 1.5f;      // s of travel kept to the one ahead
    float standingGap = 3;        // m kept to the one ahead when standing
    float parkAfter = 12;         // s blocked before pulling in to the kerb
    float vanProbability = 0.3f;  // of the vehicles made, this share are vans
    int seed = 1;                 // the traffic's own dice: the game's draws stay the same

    // What the traffic is doing, for tests and reports.
    enum class Phase { Off, Driving, Turning, Parked, Yielding };
    struct VehicleState {
        bool active = false;
        bool van = false;
        Phase phase = Phase::Off;
        int lane = -1;
        float s = 0;      // m along the lane (while turning: along the lane it turns into, negative)
        float speed = 0;  // m/s
        float length = 0, width = 0;
        Vec2 position;  // ground plane
        Vec2 heading;
        float blockedFor = 0;  // s standing with somewhere to go
    };
    size_t vehicleCount() const { return cars_.size(); }
    VehicleState vehicle(size_t i) const;
    GameObject* vehicleObject(size_t i) const;
    int activeCount() const;
    // Collisions of a traffic vehicle with something that moves (the truck,
    // its trailer), counted since the scene started.
    int collisions() const { return collisions_; }
    // Times a vehicle was taken away or pulled in for being stuck.
    int parkings() const { return parkings_; }
    // Times a vehicle pulled aside to let the truck by.
    int yields() const { return yields_; }

    // Puts a vehicle on a lane at once, wherever the player and camera are
    // (tests and scripts); it drives on from there. Returns false when the
    // index or the lane is out of range.
    bool place(size_t vehicle, int lane, float s, float speed = 0);
    // Takes every vehicle off the road; they come back by the usual rules.
    void clear();
    // Stops new vehicles appearing (tests that place their own).
    bool autoSpawn = true;

    // How far along a route, from `along`, the first traffic vehicle stands
    // within `halfWidth` of the line (the corridor a driver needs), within
    // `range` metres; infinity for a clear road. A junction a car is going
    // through counts unless it will be clear before a driver at `pace` (m/s;
    // 0: standing) is there. `speed` gets that vehicle's speed along the
    // route (0 for one crossing it or a junction to wait at).
    float clearAhead(const RoutePath& path, float along, float range, float halfWidth, float pace = 0,
                     float* speed = nullptr) const;

    // Whether a traffic vehicle stands within `range` metres behind a point
    // (along `back`, a unit direction), within `halfWidth` of the line.
    bool standsBehind(Vec2 from, Vec2 back, float range, float halfWidth) const;

    // Called by each vehicle's body on a collision.
    void vehicleHit(const Rigidbody* other);

    static void reflect(TypeBuilder<Traffic>& t);

protected:
    void onStart() override;
    void onFixedStep() override;
    void onDestroy() override;

private:
    struct Turn {
        Vec2 p0, p1, p2;  // a quadratic curve through the junction
        float length = 0;
        float speed = 0;  // m/s the curve is taken at
    };
    struct Car {
        Ref<GameObject> object;
        Rigidbody* body = nullptr;
        Ref<GameObject> solid;  // the child with the body and its box
        bool solidOn = true;
        int region = -1;  // town index, or the number of towns for the highways
        bool active = false;
        bool van = false;
        Phase phase = Phase::Off;
        int lane = -1, next = -1;
        float s = 0, speed = 0, topFactor = 1;
        float length = 4.2f, width = 1.8f;
        Turn turn;
        float turnS = 0;
        bool granted = false;     // may take the junction at the end of its lane
        double requestedAt = -1;  // game time it first asked for the junction, -1 not asking
        float blockedFor = 0;
        float kerb = 0;        // m pulled in to the right, when parked
        int holds = -1;        // the junction it has, -1 none
        int cameFrom = -1;     // the lane it entered that junction from
        bool lead = false;     // the truck follows it in its lane
        float yieldFor = 0;    // s pulled aside for the truck
        float yieldAgain = 0;  // s before it pulls aside again
        uint32_t lastStep = 0;
        float pending = 0;           // s of game time not yet driven (far off, it steps now and then)
        float truckDist = INFINITY;  // m from the truck's outline, as of its last step
        Vec2 pos, dir;
    };
    struct Obstacle {
        Ref<Rigidbody> body;
        Vec2 centre, axisX, axisZ, velocity;
        Vec2 localMid;  // the outline's middle in the body's frame
        float halfX = 0, halfZ = 0, radius = 0;
        float standing = 0;  // s it has stood still
        bool seen = false;
    };
    struct Junction {
        int holders = 0;     // cars given it and not yet clear of it
        int entry = -1;      // the lane they all came in by
        int candidate = -1;  // the car that asked first
        int lead = -1;       // a car with the truck behind it, asking: it goes first
        uint32_t leadStep = 0;
    };

    const RoadGraph* graph();
    void build();
    void makeCar(size_t i, bool van);
    void refreshObstacles();
    void updateObstacles(float dt);
    void outline(Obstacle& ob);
    void rebuildBuckets();
    void step(size_t i, float dt);
    void chooseNext(Car& c);
    void beginTurn(Car& c);
    bool junctionBusy(int node, int self) const;
    bool leadAsking(int node, int self) const;
    float clearIn(const Car& c) const;
    float leaderGap(size_t i, float range, float* leaderSpeed) const;
    float obstacleAhead(const Car& c, float range) const;
    Vec2 pointAhead(const Car& c, float d, Vec2* dir) const;
    void pose(Car& c, bool move = true);
    void moveObject(Car& c);
    void moveObject(Car& c, Vec2 at);
    void settle(Car& c, bool solid);  // the object moved where it must be, the body in or out
    bool solidNow(const Car& c) const;
    float truckDistance(Vec2 p) const;
    float groundAt(Vec2 p) const;  // the ground's height under a point of the lanes
    void release(size_t i);
    void leaveJunction(int node);
    void setSolid(Car& c, bool on);
    void retire(size_t i);
    void updateView();
    bool visible(Vec2 p, float margin) const;
    bool nearPlayer(Vec2 p, float distance) const;
    bool regionLive(int region) const;
    void spawnSome();
    void leaveIfGone(size_t i);
    bool trySpawn(size_t i);
    bool kerbTaken(const Car& c);
    bool besidePlace(Vec2 spot);
    float truckBehind(int lane, float s, Vec2 at, Vec2 dir, float reach, float* closing) const;
    bool leads(size_t i, float* gap, float* closing) const;
    bool truckPassed(const Car& c) const;
    bool roomToRejoin(size_t i) const;
    void stepYielding(size_t i, float dt);
    bool moverNear(Vec2 p, float distance) const;
    bool committed(const Car& c) const;
    bool moverQueued(const Car& c) const;
    float key(const Car& c) const;
    int bucketLane(const Car& c) const;
    uint32_t roll();
    float unit();

    const RoadGraph* graphCache_ = nullptr;
    bool built_ = false;
    int towns_ = 0;
    std::vector<Car> cars_;
    std::vector<int> onRoad_;          // the active cars, by index
    std::vector<int> stepping_;        // those of them being stepped now
    std::vector<size_t> regionFirst_;  // region r's cars: regionFirst_[r] .. regionFirst_[r + 1]
    std::vector<int> laneKind_;        // town index, or towns_ for a highway lane
    std::vector<std::vector<int>> regionLanes_;
    std::vector<Vec2> townLo_, townHi_;
    std::vector<Junction> junctions_;
    std::vector<Obstacle> obstacles_, keep_;
    std::vector<Rigidbody*> bodies_;
    // Cars by lane, sorted by their place along it: bucketStart_[lane] ..
    // bucketEnd_[lane] index order_ (both 0 for a lane without cars).
    std::vector<int> bucketStart_, bucketEnd_, order_;
    std::vector<int> touched_;  // the lanes with cars as of the last sort
    std::vector<int> sortLane_;
    std::vector<float> sortKey_;
    std::vector<int> slot_;  // each car's index in order_, -1 none
    Ref<Camera> camera_;
    Ref<TerrainCollider> terrain_;  // the ground the lanes lie on, when the map rolls
    bool terrainOk_ = false;        // its grid is whole (checked once)
    Vec3 terrainOrigin_;
    Ref<GameObject> player_;
    int refreshIn_ = 0;
    struct Place {
        Vec2 at;
        float reach = 0;
    };
    std::vector<Place> places_;  // the truck's places, for where not to pull in
    double placesAt_ = -1;
    int searchIn_ = 0;
    struct View {
        bool player = false, camera = false;
        Vec2 playerAt, eye, forward;
        float far = 0, tanHalf = 0;
    } view_;                  // this step's truck and camera
    std::vector<char> live_;  // per region: whether it has traffic now
    uint32_t steps_ = 0;
    uint32_t rng_ = 1;
    int collisions_ = 0;
    int parkings_ = 0;
    int yields_ = 0;
};

}  // namespace hl
