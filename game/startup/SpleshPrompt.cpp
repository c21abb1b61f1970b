/*
 * Shows the overlay while startup is false, then hides it once the timer runs out or a rewarded
 * advert is ready. Both routes go through dealtWith(), whose static flag keeps the overlay hidden
 * in later scenes.
 */
#include "game/startup/SpleshPrompt.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/SaveKeys.h"
#include "services/PlatformServices.h"

namespace hl {

bool SpleshPrompt::startup = false;

void SpleshPrompt::onStart() {
    Log::write("Splash:" + std::to_string(SaveKeys::readInt("Splashads")));
    splashScreen->setActive(!startup);
}

void SpleshPrompt::dealtWith() {
    splashScreen->setActive(false);
    startup = true;
    Prefs::setInt("Splashads", 1);
}

void SpleshPrompt::onFrame() {
    // From its initial 0 the timer is already due on the first frame; from 2 the overlay would
    // stay about two seconds.
    if (timer >= 0) timer -= Time::deltaTime();
    if (timer <= 0 && !startup) {
        dealtWith();
        timer = 0;
    }
    if (!startup && splashScreen && PlatformServices::current().isAdReady(PlatformServices::kRewardedPlacement))
        dealtWith();
}

// Only the saved value returns to 0; startup is left as it is.
void SpleshPrompt::onDestroy() { Prefs::setInt("Splashads", 0); }

// Both answers only settle the overlay for the run; they do not hide it.
void SpleshPrompt::Nothanks() { startup = true; }
void SpleshPrompt::Yes_sure() { startup = true; }

void SpleshPrompt::reflect(TypeBuilder<SpleshPrompt>& t) {
    t.field("splashScreen", &SpleshPrompt::splashScreen);
    t.method("Nothanks", &SpleshPrompt::Nothanks);
    t.method("Yes_sure", &SpleshPrompt::Yes_sure);
}

}  // namespace hl
