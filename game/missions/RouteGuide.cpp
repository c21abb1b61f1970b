#include "game/missions/RouteGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/DropPoinTrigger.h"
#include "game/missions/MissionSelectTrigger.h"
#include "game/missions/NewDropPoint.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/SelectTrailerTriggerScript.h"
#include "services/MiniMapComponent.h"

namespace hl {
namespace {

Vec2 ground(const Vec3& p) { return {p.x, p.z}; }

float segmentFraction(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = ab.x * ab.x + ab.y * ab.y;
    if (l2 <= 1e-12f) return 0;
    float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2;
    return t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
}

}  // namespace

// The HUD's scale (250 units to the kilometre, 4 m a unit below it), in
// steps a driver can use: tens of metres, then tenths of a kilometre.
long RouteGuide::distanceStep(float units) {
    units = std::max(0.0f, units);
    if (units < 250.0f) return std::lround(units * 0.4f);
    return 1000 + std::lround(units / 25.0f);
}

std::string RouteGuide::distanceCaption(float units) {
    const long step = distanceStep(units);
    if (step < 1000) return std::to_string(step * 10) + " m";
    const long tenths = step - 1000;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    text += " km";
    return text;
}

std::string RouteGuide::turnCaption(RouteTurn::Way way, float metres) {
    const char* what = way == RouteTurn::Way::Left    ? "左转 Left "
                       : way == RouteTurn::Way::Right ? "右转 Right "
                                                      : "直行 Straight ";
    return what + distanceCaption(metres);
}

std::string RouteGuide::arriveCaption(float metres) { return "到达 Arrive " + distanceCaption(metres); }

std::string RouteGuide::remainCaption(float metres) { return "剩余 To go " + distanceCaption(metres); }

const char* RouteGuide::arrowSprite(RouteTurn::Way way) {
    switch (way) {
        case RouteTurn::Way::Left:
            return "routeLeft";
        case RouteTurn::Way::Right:
            return "routeRight";
        case RouteTurn::Way::Straight:
            return "routeStraight";
    }
    return "routeStraight";
}

void RouteGuide::onStart() {
    // Free drive has no job and so nowhere to be led.
    freeDrive_ = SaveKeys::readInt("FreeMode") == 2;
    clearRoute();
}

GameObject* RouteGuide::truck() {
    if (!truck_ || !truck_->activeInHierarchy()) truck_ = world().findWithTag("Player");
    return truck_.get();
}

const RouteGuide::TargetRole& RouteGuide::targetRole() {
    // Asked every frame; what the target is changes only with the target.
    GameObject* t = target_.get();
    if (!t || role_.of.get() != t) {
        role_ = {};
        if (!t) return role_;
        role_.of = t;
        role_.board = t->getComponent<MissionSelectTrigger>();
        role_.hitch = t->getComponent<SelectTrailerTriggerScript>() != nullptr;
        role_.drop = t->getComponent<DropPoinTrigger>() != nullptr;
    }
    return role_;
}

GameObject* RouteGuide::findTarget() {
    PlayManager* pm = PlayManager::instance.get();
    if (!pm || freeDrive_) return nullptr;
    // On the job page the truck stands on the board: nowhere to go yet.
    if (scene::shown(pm->JobPanel) || scene::shown(pm->CompletePanel)) return nullptr;
    if (!pm->MissionActive) {
        // The chosen city's board; it may be hidden a while after a decline
        // and still is where the jobs are.
        const int city = SaveKeys::readInt("SpawnPoint");
        if (const MissionSelectTrigger* b = targetRole().board.get(); b && b->_currentCityIndex == city)
            return target_.get();
        for (MissionSelectTrigger* b : world().findAll<MissionSelectTrigger>(true))
            if (b->_currentCityIndex == city) return &b->gameObject();
        return nullptr;
    }
    const int city = NewGameManager::get()._currentCityNo;
    if (city >= 0 && static_cast<size_t>(city) < pm->PlayerTrailer.size()) {
        const Ref<GameObject>& waiting = pm->PlayerTrailer[static_cast<size_t>(city)];
        if (waiting && waiting->activeInHierarchy()) {
            if (targetRole().hitch) return target_.get();
            if (auto* hitch = waiting->getComponentInChildren<SelectTrailerTriggerScript>())
                return &hitch->gameObject();
            return nullptr;
        }
    }
    if (targetRole().drop && target_->activeInHierarchy()) return target_.get();
    if (NewDropPoint* drop = NewDropPoint::instance.get())
        if (auto* trigger = drop->gameObject().getComponentInChildren<DropPoinTrigger>()) return &trigger->gameObject();
    return nullptr;
}

void RouteGuide::clearRoute() {
    route_.clear();
    target_ = nullptr;
    segment_ = turn_ = 0;
    progress_ = 0;
    offFor_ = 0;
    offPlans_ = 0;
    if (MiniMapComponent* m = Map.get()) {
        m->route.clear();
        m->routeFrom = 0;
    }
    scene::show(GuidePanel, false);
    shownWay_ = -2;
    shownTurn_ = shownRemain_ = -1;
}

void RouteGuide::replan(GameObject& t, GameObject& goal) {
    RouteService* service = RouteService::current();
    sincePlan_ = 0;
    offFor_ = 0;
    target_ = &goal;
    targetAt_ = ground(goal.transform().position());
    segment_ = turn_ = 0;
    progress_ = 0;
    const Vec3 f = t.transform().forward();
    ++plans_;
    if (!service || !service->plan(world(), ground(t.transform().position()), {f.x, f.z}, targetAt_, route_)) {
        route_.clear();
        if (MiniMapComponent* m = Map.get()) m->route.clear();
        scene::show(GuidePanel, false);
        return;
    }
    if (MiniMapComponent* m = Map.get()) {
        m->route.assign(route_.points.begin(), route_.points.end());
        m->routeFrom = 0;
    }
    shownWay_ = -2;
    shownTurn_ = shownRemain_ = -1;
}

// Slides along the route to the truck: the nearest point of the next few
// segments, so a route that passes the same street twice is not confused.
void RouteGuide::follow(Vec2 at) {
    const size_t n = route_.points.size();
    if (n < 2) return;
    float bestD = INFINITY;
    size_t bestSeg = segment_;
    float bestS = progress_;
    const float window = progress_ + 60.0f;
    for (size_t k = segment_ > 0 ? segment_ - 1 : 0; k + 1 < n; ++k) {
        if (route_.along[k] > window) break;
        Vec2 a = route_.points[k], b = route_.points[k + 1];
        float t = segmentFraction(at, a, b);
        Vec2 q = a + (b - a) * t;
        float d = (at - q).length();
        if (d < bestD) {
            bestD = d;
            bestSeg = k;
            bestS = route_.along[k] + t * (route_.along[k + 1] - route_.along[k]);
        }
    }
    if (bestD > offRouteDistance) {
        offFor_ += Time::deltaTime();
        return;
    }
    offFor_ = 0;
    offPlans_ = 0;
    segment_ = bestSeg;
    progress_ = std::max(progress_, bestS);
    while (turn_ < route_.turns.size() && route_.turns[turn_].s < progress_) ++turn_;
    if (MiniMapComponent* m = Map.get()) m->routeFrom = progress_;
}

void RouteGuide::show() {
    scene::show(GuidePanel, true);
    const float remain = std::max(0.0f, route_.length - progress_);
    const bool turning = turn_ < route_.turns.size();
    const int way = turning ? static_cast<int>(route_.turns[turn_].way) : -1;
    const float toTurn = turning ? std::max(0.0f, route_.turns[turn_].s - progress_) : remain;
    const long turnKey = distanceStep(toTurn), remainKey = distanceStep(remain);
    if (way != shownWay_ || turnKey != shownTurn_) {
        if (way != shownWay_)
            scene::setSprite(ArrowImage, turning ? arrowSprite(route_.turns[turn_].way) : "routeArrive");
        shownWay_ = way;
        shownTurn_ = turnKey;
        scene::setText(TurnText, turning ? turnCaption(route_.turns[turn_].way, toTurn) : arriveCaption(toTurn));
    }
    if (remainKey != shownRemain_) {
        shownRemain_ = remainKey;
        scene::setText(RemainText, remainCaption(remain));
    }
}

void RouteGuide::onFrame() {
    GameObject* goal = findTarget();
    GameObject* t = goal ? truck() : nullptr;
    if (!goal || !t) {
        if (target_ || route_.found || scene::shown(GuidePanel)) clearRoute();
        return;
    }
    sincePlan_ += Time::deltaTime();
    const Vec2 goalAt = ground(goal->transform().position());
    const bool moved = (goalAt - targetAt_).length() > 1.0f;
    if (goal != target_.get() || moved) {
        replan(*t, *goal);
    } else {
        follow(ground(t->transform().position()));
        // Off the line: plan again from here, soon but not every frame.
        // Away from every road a fresh plan still starts at the nearest one,
        // and the truck stays off its line: each plan after the first waits
        // twice as long as the one before, up to a few seconds, until the
        // truck is back on a line.
        if (offFor_ > 0 && sincePlan_ >= replanSeconds * static_cast<float>(1 << std::min(offPlans_, 3))) {
            ++offPlans_;
            replan(*t, *goal);
        }
    }
    if (!route_.found) {
        // No way found (off the roads): try again now and then.
        if (sincePlan_ >= 1.0f) replan(*t, *goal);
        return;
    }
    show();
}

void RouteGuide::reflect(TypeBuilder<RouteGuide>& t) {
    t.field("GuidePanel", &RouteGuide::GuidePanel)
        .field("ArrowImage", &RouteGuide::ArrowImage)
        .field("TurnText", &RouteGuide::TurnText)
        .field("RemainText", &RouteGuide::RemainText)
        .field("Map", &RouteGuide::Map)
        .field("offRouteDistance", &RouteGuide::offRouteDistance)
        .field("replanSeconds", &RouteGuide::replanSeconds);
}

}  // namespace hl
