/*
 * Lets the first instance claim the static reference and has a later one destroy its own object.
 * The banner hooks have empty bodies and touch no state, so their order and repetition make no
 * difference.
 */
#include "game/startup/adBannerManager.h"

#include "engine/core/World.h"

namespace hl {

Ref<adBannerManager> adBannerManager::instance;

void adBannerManager::onCreate() {
    if (instance && instance.get() != this) {
        // The whole object goes, not just this component; returning here leaves instance on the
        // earlier copy.
        world().destroy(gameObject());
        return;
    }
    instance = this;
}

void adBannerManager::SetGameConsent(int) {}
void adBannerManager::BannerSelectMode() {}
void adBannerManager::BannerOnTransitions() {}
void adBannerManager::BannerGamePlay() {}
void adBannerManager::BannerGamePause() {}
void adBannerManager::CloseBanner() {}
void adBannerManager::HideBanner() {}

void adBannerManager::reflect(TypeBuilder<adBannerManager>& t) {
    t.field("concentPromptObj", &adBannerManager::concentPromptObj);
    t.method("SetGameConsent", &adBannerManager::SetGameConsent);
    t.method("BannerSelectMode", &adBannerManager::BannerSelectMode);
    t.method("BannerOnTransitions", &adBannerManager::BannerOnTransitions);
    t.method("BannerGamePlay", &adBannerManager::BannerGamePlay);
    t.method("BannerGamePause", &adBannerManager::BannerGamePause);
    t.method("CloseBanner", &adBannerManager::CloseBanner);
    t.method("HideBanner", &adBannerManager::HideBanner);
}

}  // namespace hl
