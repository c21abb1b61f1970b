#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// A city's job board: driving in opens the job panel for that city.
class MissionSelectTrigger : public Behaviour {
public:
    int _currentCityIndex = 0;

    void enter(GameObject& other);

    static void reflect(TypeBuilder<MissionSelectTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace hl
