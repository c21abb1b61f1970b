#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// The start-up scene. Once per run it builds the carrier "AdAndMusic", which
// survives every scene load: the background music, the keyed-timer driver
// and the interstitial advert every 30 s of game time. Then it shows the
// health notice and loads the first game scene in the background.
//
// A player who has not yet accepted the agreement sees it first, with the
// privacy text; the notice, the scene load and any advert wait for "agree".
// Declining leaves the agreement up.
class AgreementHealth : public Behaviour {
public:
    static constexpr const char* key_agre = "1001";
    static constexpr const char* kCarrierName = "AdAndMusic";
    static constexpr const char* kAdvertTimer = "ShowCustomAd30s";
    static constexpr float kAdvertSeconds = 30.0f;
    static constexpr float kNoticeSeconds = 0.1f;
    // The health notice stays up at least this long, load or no load.
    static constexpr float kNoticeMinSeconds = 2.0f;
    static constexpr int kFirstGameScene = 2;

    Ref<GameObject> m_agreeGo;
    Ref<GameObject> m_healthGo;
    Ref<Text> c_privacyText;
    std::string bGmusicClip;  // a clip name; empty: no music

    static Ref<GameObject> ad_Obj30SRun;

    void Onclick_Agree();
    void Onclick_Decline();
    // The one way the game asks for an interstitial advert.
    static void ADCallNative();

    static bool agreementAccepted();

    static void reflect(TypeBuilder<AgreementHealth>& t);

protected:
    void onCreate() override;
    void onStart() override;

private:
    void buildCarrier();
    static void armAdvertTimer();
    Routine ShowHealthUI();
};

}  // namespace hl
