#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// A line of the level-complete page that moves its shown value towards a
// target once started and prints it with a "$". The kinds differ only in how
// they move and what they print.
class RewardCounter : public Behaviour {
public:
    bool _startCounter = false;
    float _rewards = 0;        // shown
    float _earnedRewards = 0;  // target
    Ref<Text> _thistext;
    bool _dbgTest = false;

    // Sets the target, then starts moving.
    void start(float target) {
        _earnedRewards = target;
        _startCounter = true;
    }

    static void reflect(TypeBuilder<RewardCounter>& t);

protected:
    void onStart() override;
    void onFrame() override;
    // One step while the value is below the target; the default jumps there.
    virtual void advance() { _rewards = _earnedRewards; }
    virtual float printed() const { return _rewards; }

private:
    // The text last written, so a line standing still is not reformatted
    // every frame.
    float lastPrinted_ = 0;
    std::string lastText_;
};

}  // namespace hl
