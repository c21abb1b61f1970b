#include "game/startup/AgreementHealth.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/SaveKeys.h"
#include "game/startup/PrivacyContent.h"
#include "game/timers/TimerMgr.h"
#include "game/timers/TimerRunCode.h"
#include "services/PlatformServices.h"

namespace hl {

Ref<GameObject> AgreementHealth::ad_Obj30SRun;

bool AgreementHealth::agreementAccepted() { return SaveKeys::readInt(key_agre) == 1; }

void AgreementHealth::ADCallNative() {
    Log::write("调用双生广告");
    PlatformServices::current().showInterstitial();
}

void AgreementHealth::armAdvertTimer() {
    // Refused harmlessly when the timer is already armed (a second start-up
    // scene, or "agree" pressed twice).
    TimerMgr::Instance().Repeated(kAdvertTimer, kAdvertSeconds, [] { ADCallNative(); });
}

void AgreementHealth::onCreate() { buildCarrier(); }

void AgreementHealth::buildCarrier() {
    // The carrier of an earlier start-up is still alive: no second music,
    // driver or advert timer.
    if (world().findAnyByName(kCarrierName)) return;

    GameObject& carrier = world().createObject(kCarrierName);
    ad_Obj30SRun = &carrier;
    world().keepAcrossLoads(carrier);
    carrier.addComponent<TimerRunCode>();

    if (bGmusicClip.empty()) {
        Log::write("bGmusicClip  is null");
    } else {
        auto& music = carrier.addComponent<AudioSource>();
        music.clip = bGmusicClip;
        music.loop = true;
        music.play();
    }

    // No advert before the player has accepted the agreement: on a first
    // launch the timer is armed by "agree".
    if (agreementAccepted()) armAdvertTimer();
}

void AgreementHealth::onStart() {
    c_privacyText->text = PrivacyContent::text();
    m_agreeGo->setActive(false);
    m_healthGo->setActive(false);
    if (agreementAccepted()) {
        startRoutine(ShowHealthUI());
    } else {
        m_agreeGo->setActive(true);
    }
}

void AgreementHealth::Onclick_Agree() {
    Prefs::setInt(key_agre, 1);
    m_agreeGo->setActive(false);
    armAdvertTimer();
    startRoutine(ShowHealthUI());
}

void AgreementHealth::Onclick_Decline() {}

Routine AgreementHealth::ShowHealthUI() {
    m_healthGo->setActive(true);
    co_await waitSeconds(kNoticeSeconds);
    // The background load: the start-up scene stays until the first game
    // scene is ready, and goes with this routine when it replaces it. The
    // scene is held back until the notice has been up long enough to read;
    // nothing the player taps shortens that.
    std::shared_ptr<SceneLoadProgress> load = world().loadSceneAsync(kFirstGameScene);
    load->allowSceneActivation = false;
    co_await waitSeconds(kNoticeMinSeconds - kNoticeSeconds);
    load->allowSceneActivation = true;
    while (!load->isDone) co_await nextFrame();
}

void AgreementHealth::reflect(TypeBuilder<AgreementHealth>& t) {
    t.field("m_agreeGo", &AgreementHealth::m_agreeGo);
    t.field("m_healthGo", &AgreementHealth::m_healthGo);
    t.field("c_privacyText", &AgreementHealth::c_privacyText);
    t.field("bGmusicClip", &AgreementHealth::bGmusicClip);
    t.method("Onclick_Agree", &AgreementHealth::Onclick_Agree);
    t.method("Onclick_Decline", &AgreementHealth::Onclick_Decline);
    t.method("ADCallNative", ArgKind::None, [](AgreementHealth&, const Arg&) { ADCallNative(); });
}

}  // namespace hl
