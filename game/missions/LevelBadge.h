#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// The player's level on the driving HUD, beside the clock: the saved level,
// redrawn whenever a delivery raises it (the completion page shows the new
// level as the tally runs; the HUD follows on the same frame).
class LevelBadge : public Behaviour {
public:
    Ref<Text> _levelText;

    // What the HUD reads: "等级 Level 7".
    static std::string caption(int level);

    static void reflect(TypeBuilder<LevelBadge>& t);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void refresh();
    int shown_ = -1;
};

}  // namespace hl
