/*
 * Keeps a marker's shown and removed flags and enters it in the world's map registry while it is
 * enabled. Hiding leaves it registered; visibleOnMap filters it out at drawing.
 */
#include "services/MiniMapItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "services/MiniMapRegistry.h"

namespace hl {

void MiniMapItem::onEnable() { world().system<MiniMapRegistry>().add(*this); }
void MiniMapItem::onDisable() { world().system<MiniMapRegistry>().remove(*this); }

void MiniMapItem::Show() {
    if (!removed_) shown_ = true;
}

void MiniMapItem::Hide() { shown_ = false; }

// The flags are set first so the marker vanishes at once, before the component itself goes; a
// second call does nothing.
void MiniMapItem::DestroyItem() {
    if (removed_) return;
    removed_ = true;
    shown_ = false;
    if (World* w = gameObject().world()) w->destroy(static_cast<Component&>(*this));
}

void MiniMapItem::reflect(TypeBuilder<MiniMapItem>& t) {
    t.field("icon", &MiniMapItem::icon);
    t.field("colour", &MiniMapItem::colour);
    t.field("size", &MiniMapItem::size);
    // The setter bypasses the removed check in Show, but visibleOnMap tests removed_ as well, so a
    // removed marker stays undrawn.
    t.template property<bool>(
        "shown", [](const MiniMapItem& m) { return m.shown_; }, [](MiniMapItem& m, bool v) { m.shown_ = v; });
    t.method("Show", &MiniMapItem::Show);
    t.method("Hide", &MiniMapItem::Hide);
    t.method("DestroyItem", &MiniMapItem::DestroyItem);
}

}  // namespace hl
