#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

// The banner-advert hooks the scenes call at their moments. The game shows
// no banner, so each hook does nothing; one copy is kept per run.
class adBannerManager : public Behaviour {
public:
    static Ref<adBannerManager> instance;

    Ref<GameObject> concentPromptObj;  // kept with the scene; unused

    void SetGameConsent(int consent);
    void BannerSelectMode();
    void BannerOnTransitions();
    void BannerGamePlay();
    void BannerGamePause();
    void CloseBanner();
    void HideBanner();

    static void reflect(TypeBuilder<adBannerManager>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
