/*
 * Enters the camera, timer, garage, start-up and advert behaviours in the shared Registry, each
 * under a string that repeats its class name and with Behaviour as its base. The service types are
 * asked for first, on every call, and a static flag then lets the rest run once. registerGameTypes
 * calls this as its last step.
 */
#include "game/CameraTimerStartupTypes.h"

#include "engine/data/Registry.h"
#include "game/cameras/AIBrakeZone.h"
#include "game/cameras/CamManager.h"
#include "game/cameras/CamRotation.h"
#include "game/cameras/CockpitCamera.h"
#include "game/cameras/HomeCamera.h"
#include "game/cameras/LookAtObject.h"
#include "game/cameras/Rotate.h"
#include "game/cameras/WheelCamera.h"
#include "game/cameras/objectRotation.h"
#include "game/garage/TruckConfig.h"
#include "game/startup/AdsExample.h"
#include "game/startup/AgreementHealth.h"
#include "game/startup/HelpBtnCll.h"
#include "game/startup/NewBehaviourScript.h"
#include "game/startup/PrivacyContent.h"
#include "game/startup/RandomSelect.h"
#include "game/startup/SpleshPrompt.h"
#include "game/startup/Test.h"
#include "game/startup/TheBigThreeControlAdvertising.h"
#include "game/startup/adBannerManager.h"
#include "game/timers/TimerRunCode.h"
#include "services/ServiceTypes.h"

namespace hl {

void registerCameraTimerStartupTypes() {
    // Stands before the guard, so it runs on each call. registerGameTypes has already called it by
    // the time it gets here, so it has to bear being repeated.
    registerServiceTypes();
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they are running returns at once.
    done = true;
    Registry& r = Registry::get();
    // The name is a separate string: renaming the class leaves it as it was.
    r.component<TimerRunCode, Behaviour>("TimerRunCode");

    r.component<CockpitCamera, Behaviour>("CockpitCamera");
    r.component<WheelCamera, Behaviour>("WheelCamera");
    r.component<AIBrakeZone, Behaviour>("AIBrakeZone");
    r.component<Rotate, Behaviour>("Rotate");
    r.component<objectRotation, Behaviour>("objectRotation");
    r.component<LookAtObject, Behaviour>("LookAtObject");
    r.component<CamManager, Behaviour>("CamManager");
    r.component<CamRotation, Behaviour>("CamRotation");
    r.component<HomeCamera, Behaviour>("HomeCamera");
    r.component<TruckConfig, Behaviour>("TruckConfig");

    r.component<NewBehaviourScript, Behaviour>("NewBehaviourScript");
    r.component<Test, Behaviour>("Test");
    r.component<AgreementHealth, Behaviour>("AgreementHealth");
    r.component<PrivacyContent, Behaviour>("PrivacyContent");
    r.component<RandomSelect, Behaviour>("RandomSelect");
    r.component<HelpBtnCll, Behaviour>("HelpBtnCll");
    r.component<SpleshPrompt, Behaviour>("SpleshPrompt");
    r.component<TheBigThreeControlAdvertising, Behaviour>("TheBigThreeControlAdvertising");
    r.component<adBannerManager, Behaviour>("adBannerManager");
    r.component<AdsExample, Behaviour>("AdsExample");
}

}  // namespace hl
