/*
 * Passes each button press straight to the platform services and keeps no state. current() is
 * asked again on every press, so the request goes to the service in place at that moment, not to
 * one remembered from earlier.
 */
#include "game/startup/TheBigThreeControlAdvertising.h"

#include "services/PlatformServices.h"

namespace hl {

void TheBigThreeControlAdvertising::MoreWonderful() { PlatformServices::current().openMoreGames(); }
void TheBigThreeControlAdvertising::PrivacyPolicy() { PlatformServices::current().openPrivacyPolicy(); }
void TheBigThreeControlAdvertising::ContactCustomerService() { PlatformServices::current().openCustomerService(); }

void TheBigThreeControlAdvertising::reflect(TypeBuilder<TheBigThreeControlAdvertising>& t) {
    t.method("MoreWonderful", &TheBigThreeControlAdvertising::MoreWonderful);
    t.method("PrivacyPolicy", &TheBigThreeControlAdvertising::PrivacyPolicy);
    t.method("ContactCustomerService", &TheBigThreeControlAdvertising::ContactCustomerService);
}

}  // namespace hl
