#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// A city's job board: driving in opens the job panel for that city.
class MissionSelectTrigger : public Behaviour {
public:
    int _currentCityIndex = 0;

    void enter(GameObject& other);
    // A job turned down here: the board stays inert while the truck that
    // turned it down is still standing in it, and opens again once the truck
    // has driven out and comes back.
    void declined() { waitForLeave_ = true; }
    bool waitsForLeave() const { return waitForLeave_; }

    static void reflect(TypeBuilder<MissionSelectTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
    void onFixedStep() override;

private:
    bool truckOutside(const GameObject& truck) const;
    bool waitForLeave_ = false;
};

}  // namespace hl
