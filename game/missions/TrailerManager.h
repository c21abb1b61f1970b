#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// A trailer holder: on the player's truck (tagged "Player") it is the hitched
// trailer, on each city's pick-up it is the trailer that waits for the truck.
class TrailerManager : public Behaviour {
public:
    Ref<GameObject> Trailer;
    std::vector<Ref<GameObject>> PlayerTrailer;  // one object per variant
    std::vector<Ref<GameObject>> SmallTrailer;   // parts of every variant but 0
    std::vector<Ref<GameObject>> LongTrailer;    // parts of variant 0
    std::vector<Ref<GameObject>> Com;            // centre of mass: [0] variant 0, [1] the others
    int CurrentTrailer = 0;

    void GameStart();
    void TrailerOn();
    void TrailerOff();
    void GetTrailer(int num);

    static void reflect(TypeBuilder<TrailerManager>& t);

private:
    void TrailerActive();
};

}  // namespace hl
