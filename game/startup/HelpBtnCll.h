#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

// Shows the help pop-up 11 s into the first scene of the run that has one.
// A scene left before then takes the pending pop-up with it, and the next
// scene with a HelpBtnCll schedules it again.
class HelpBtnCll : public Behaviour {
public:
    static constexpr float kDelaySeconds = 11.0f;
    static bool popHelp;  // the pop-up is still due in this run

    Ref<GameObject> helpPop;

    void HelpPopSetActive();

    static void reflect(TypeBuilder<HelpBtnCll>& t);

protected:
    void onStart() override;
};

}  // namespace hl
