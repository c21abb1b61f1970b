#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// The three service-page buttons of the settings: more games, the privacy
// policy, customer service. Each is one request to the service layer.
class TheBigThreeControlAdvertising : public Behaviour {
public:
    void MoreWonderful();
    void PrivacyPolicy();
    void ContactCustomerService();

    static void reflect(TypeBuilder<TheBigThreeControlAdvertising>& t);
};

}  // namespace hl
