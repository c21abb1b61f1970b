#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// Holds the experience awarded on the level-complete page and shows it on
// its line when started; it makes sure the saved level exists from the start.
class ExperiencePts : public Behaviour {
public:
    bool _startCounter = false;
    float _rewards = 0;
    float _earnedRewards = 0;
    Ref<Text> _thistext;

    void start(float target);

    static void reflect(TypeBuilder<ExperiencePts>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
