#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Button;

// The job panel's accept button: unusable whenever it appears, until a row
// with an unlocked job is chosen.
class NewAcceptButtonScript : public Behaviour {
public:
    static Ref<NewAcceptButtonScript> instance;
    Ref<Button> ThisButton;

    void AcceptClickButton();

    static void reflect(TypeBuilder<NewAcceptButtonScript>& t);

protected:
    void onCreate() override;
    void onEnable() override;
};

}  // namespace hl
