/*
 * Presses the scene's own Pause or Resume button in answer to a key or to lost focus, so it takes
 * the same path as a tap. The focus listener only raises a flag; onFrame turns the flag or a key
 * into at most one press. Both actions need the play scene and a button that a tap would reach.
 */
#include "game/flow/PauseKeys.h"

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"
#include "services/PlatformServices.h"

namespace hl {

void PauseKeys::reflect(TypeBuilder<PauseKeys>& t) {
    t.field("PauseButton", &PauseKeys::PauseButton);
    t.field("ResumeButton", &PauseKeys::ResumeButton);
}

void PauseKeys::onEnable() {
    focusListener_ = world().application().addFocusListener([this](bool focused) {
        // Acted on in the frame, with the game's own order of things.
        if (!focused) focusLost_ = true;
    });
}

void PauseKeys::onDisable() {
    // The listener captures this object, so it must not stay registered once the component is off.
    if (focusListener_) world().application().removeFocusListener(focusListener_);
    focusListener_ = 0;
    focusLost_ = false;
}

namespace {

// Whether a tap at the button's centre would press it: on screen, live,
// usable and not under a page or card.
bool reachable(World& w, Button* b) {
    if (!b || !b->isActiveAndEnabled() || !b->isInteractable()) return false;
    if (auto* ps = w.findSystem<PlatformServices>(); ps && ps->card().shown) return false;
    const Vec2 screen = w.system<RenderRegistry>().screenSize();
    const Vec2 c = RectTransform::frameOf(b->gameObject(), screen.x, screen.y).screenRect().center();
    if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;
    // Asks the layout's own hit test, so a page lying over the button makes this fail even though
    // the button itself is live.
    return UiLayout::buttonAt(w, c, screen.x, screen.y) == b;
}

}  // namespace

bool PauseKeys::driving() const {
    PlayManager* pm = PlayManager::instance.get();
    if (!pm || pm->SceneName != PlayManager::SceneNameType::Play || pm->PauseGame) return false;
    return reachable(world(), PauseButton.get());
}

bool PauseKeys::onPausePage() const {
    PlayManager* pm = PlayManager::instance.get();
    if (!pm || pm->SceneName != PlayManager::SceneNameType::Play || !pm->PauseGame) return false;
    return scene::shown(pm->PausePanel) && reachable(world(), ResumeButton.get());
}

void PauseKeys::onFrame() {
    const Input& in = world().input();
    bool key = false;
    for (const char* k : kKeys) key = key || in.keyDown(k);
    const bool away = focusLost_;
    // Cleared before the checks, so focus lost outside a drive is dropped instead of pausing a
    // later one.
    focusLost_ = false;
    if (!key && !away) return;
    // The else branch keeps one key press from pausing and resuming in the same frame.
    if (driving()) {
        PauseButton->press();
    } else if (key && onPausePage()) {
        ResumeButton->press();
    }
}

}  // namespace hl
