#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "game/missions/RouteService.h"

namespace hl {

class Image;
class MiniMapComponent;
class MissionSelectTrigger;
class Text;

// The way to the next place a job needs, along the roads: to the chosen
// city's job board, once a job is taken to the waiting trailer's hitch, once
// hitched to the drop point. The line goes on the minimap (and so on the full
// map), and the HUD's guide shows the next turn and the distance to go.
// Driving off the line plans again from where the truck is (less and less
// often while the truck stays off every line); free drive has no route.
//
// Per frame it only follows the truck along the route it has: it plans when
// the target changes or the truck has left the line, and rewrites a text
// only when what it reads changes.
class RouteGuide : public Behaviour {
public:
    Ref<GameObject> GuidePanel;   // shown while there is a route
    Ref<Image> ArrowImage;        // the next turn's arrow
    Ref<Text> TurnText;           // "右转 Right 120 m"
    Ref<Text> RemainText;         // "剩余 To go 2 km"
    Ref<MiniMapComponent> Map;    // the route is drawn on it
    float offRouteDistance = 12;  // m from the line before planning again
    float replanSeconds = 0.25f;  // at most this often while off the line

    const GuideRoute& route() const { return route_; }
    const GameObject* target() const { return target_.get(); }
    // Metres along the route where the truck is, and how many plans so far.
    float progress() const { return progress_; }
    int plans() const { return plans_; }

    // What the guide reads for a turn `metres` (world units) ahead, on the
    // HUD's distance scale.
    static long distanceStep(float units);
    static std::string distanceCaption(float units);
    static std::string turnCaption(RouteTurn::Way way, float metres);
    static std::string arriveCaption(float metres);
    static std::string remainCaption(float metres);
    static const char* arrowSprite(RouteTurn::Way way);

    static void reflect(TypeBuilder<RouteGuide>& t);

protected:
    void onStart() override;
    void onFrame() override;

private:
    // What kind of place the current target is (a job board, a hitch point,
    // a drop point), found once per target.
    struct TargetRole {
        Ref<GameObject> of;
        Ref<MissionSelectTrigger> board;
        bool hitch = false, drop = false;
    };
    const TargetRole& targetRole();
    GameObject* findTarget();
    GameObject* truck();
    void replan(GameObject& truck, GameObject& target);
    void follow(Vec2 at);
    void clearRoute();
    void show();

    bool freeDrive_ = false;
    Ref<GameObject> truck_;
    Ref<GameObject> target_;
    TargetRole role_;
    Vec2 targetAt_;
    GuideRoute route_;
    size_t segment_ = 0;
    size_t turn_ = 0;
    float progress_ = 0;
    float offFor_ = 0;
    float sincePlan_ = 0;
    int offPlans_ = 0;  // plans made in a row while off the line
    int plans_ = 0;
    // What the texts show now, in whole metres, so they change only with it.
    int shownWay_ = -2;
    long shownTurn_ = -1, shownRemain_ = -1;
};

}  // namespace hl
