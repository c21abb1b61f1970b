#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

// The splash overlay: shown in the first scene of a run that has one, and
// gone at its first frame or as soon as a rewarded advert is ready. Later
// scenes of the run start with it hidden.
class SpleshPrompt : public Behaviour {
public:
    static bool startup;  // dealt with in this run

    Ref<GameObject> splashScreen;
    float timer = 0;  // seconds before the overlay hides itself

    void Nothanks();
    void Yes_sure();

    static void reflect(TypeBuilder<SpleshPrompt>& t);

protected:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void dealtWith();
};

}  // namespace hl
