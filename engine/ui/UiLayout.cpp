/*
 * Flattens the world's UI trees into one list in draw order and finds which object or control a
 * touch reaches. build collects and sorts the roots, then walk goes down each tree, handing frames
 * and canvas group state from parent to child. targetAt searches that list from the back, so what
 * is drawn last is hit first, and the control lookups climb from its result through the parents.
 * Each query builds the list afresh, so no layout is kept between calls.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hl {
namespace {

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Works on a copy, so a group affects its own object and those below it but not its siblings.
// Alphas multiply (0.5 inside 0.5 gives 0.25), and a flag once false stays false further down.
GroupState withGroups(GroupState s, const GameObject& o) {
    for (auto* g : o.getComponents<CanvasGroup>()) {
        if (!g->isActiveAndEnabled()) continue;
        s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

void walk(GameObject& o, const UiFrame& frame, GroupState groups, int depth, std::vector<UiLayout::Node>& out) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.activeInHierarchy() || o.isTemplate()) return;
    groups = withGroups(groups, o);
    UiLayout::Node n;
    n.object = &o;
    n.frame = frame;
    n.screenRect = frame.screenRect();
    n.alpha = groups.alpha;
    n.interactable = groups.interactable;
    n.blocksRaycasts = groups.blocksRaycasts;
    n.depth = depth;
    out.push_back(n);
    for (Transform* c : o.transform().children())
        walk(c->gameObject(), RectTransform::childFrame(frame, c->gameObject()), groups, depth + 1, out);
}

template <class T>
bool live(const GameObject& o) {
    for (auto* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return true;
    return false;
}

bool hasLiveControl(const GameObject& o) { return live<Button>(o) || live<HoldButton>(o) || live<Slider>(o); }

bool catchesTouches(const UiLayout::Node& n) {
    // Written as a negated test so that an alpha that is NaN is refused as well as zero.
    if (!n.blocksRaycasts || !(n.alpha > 0)) return false;
    const GameObject& o = *n.object;
    if (hasLiveControl(o)) return true;
    for (auto* img : o.getComponents<Image>())
        if (img->isActiveAndEnabled() && img->raycastTarget && img->color.a > 0) return true;
    for (auto* t : o.getComponents<Text>())
        if (t->isActiveAndEnabled() && t->raycastTarget && t->color.a > 0) return true;
    return false;
}

template <class T>
T* controlAt(World& world, Vec2 point, float w, float h) {
    // The nearest control on the way up takes the touch, whatever its kind.
    for (GameObject* o = UiLayout::targetAt(world, point, w, h); o; o = o->parent()) {
        // The climb ends at the first object with a live control of any kind: asking for a Button
        // over a Slider gives null, even if a Button sits higher up.
        if (!hasLiveControl(*o)) continue;
        for (auto* c : o->getComponents<T>())
            if (c->isActiveAndEnabled()) return c->isInteractable() ? c : nullptr;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

std::vector<UiLayout::Node> UiLayout::build(World& world, float screenWidth, float screenHeight) {
    struct Root {
        GameObject* object;
        int order;
    };
    std::vector<Root> roots;
    for (auto& o : world.objects()) {
        // Children are skipped because walk reaches them from their root.
        if (o->parent() || !o->activeInHierarchy() || o->isTemplate()) continue;
        if (auto* c = o->getComponent<Canvas>())
            roots.push_back({o.get(), c->sortOrder});
        else if (o->getComponent<RectTransform>())
            roots.push_back({o.get(), 0});
    }
    // The sort must be stable: roots of equal order, such as a canvas at 0 and a bare
    // RectTransform, keep their order in the world.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
    std::vector<Node> out;
    for (const Root& r : roots)
        walk(*r.object, RectTransform::frameOf(*r.object, screenWidth, screenHeight), {}, 0, out);
    return out;
}

GameObject* UiLayout::targetAt(World& world, Vec2 point, float screenWidth, float screenHeight) {
    auto nodes = build(world, screenWidth, screenHeight);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->screenRect.contains(point) && catchesTouches(*it)) return it->object;
    return nullptr;
}

Button* UiLayout::buttonAt(World& world, Vec2 point, float screenWidth, float screenHeight) {
    return controlAt<Button>(world, point, screenWidth, screenHeight);
}

HoldButton* UiLayout::holdButtonAt(World& world, Vec2 point, float screenWidth, float screenHeight) {
    return controlAt<HoldButton>(world, point, screenWidth, screenHeight);
}

Slider* UiLayout::sliderAt(World& world, Vec2 point, float screenWidth, float screenHeight) {
    return controlAt<Slider>(world, point, screenWidth, screenHeight);
}

}  // namespace hl
