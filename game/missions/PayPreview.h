#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// What a job pays before it is taken: on the job panel, beside each row's
// pay, the total the tally would give when the job is driven at the
// autopilot's pace (the pay, the distance bonus and the time bonus for the
// seconds that pace leaves on the clock), and the load the trailer carries.
// The figures come from the live job, truck and roads each time the panel
// is filled, so they follow whatever the content says.
class PayPreview : public Behaviour {
public:
    static Ref<PayPreview> instance;

    std::vector<Ref<Text>> PreviewText;  // per row: "约$2575"
    std::vector<Ref<Text>> MassText;     // per row: "8.5 吨 t"

    // Fills row `i` from job `i` of city `city`, the truck where it stands.
    void ShowRow(int i, int city);

    // The tally's total for a delivery `seconds` after acceptance with no
    // damage: the clock starts from the whole seconds of the limit.
    static float expectedTotal(float pay, float limitSeconds, float seconds, float distanceBonus);
    // The autopilot's seconds for job `index` of `city` from the truck's
    // place: to the city's waiting trailer, then with the load to the drop.
    // Negative when there is no way (no roads, no truck).
    float autopilotSeconds(int city, int index);
    static std::string massCaption(float kg);
    static std::string previewCaption(float total);

    static void reflect(TypeBuilder<PayPreview>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
