/*
 * Ties the fields of a job record to their names in the data and gives the limits some of them
 * must keep. Job code reads the loaded records through NewGameManager.
 */
#include "game/missions/Missions.h"

namespace hl {

void Missions::reflect(TypeBuilder<Missions>& t) {
    t.field("_pickUpPoint", &Missions::_pickUpPoint);
    // Required because AcceptMission reads this object's position without testing it first.
    t.field("_dropPoint", &Missions::_dropPoint, rules::required());
    t.field("_timers", &Missions::_timers, rules::range(1, 86400));
    // Indexes PlayManager's TrailerSprite and is handed to GetTrailer at acceptance, so a wider
    // range needs matching entries in both places.
    t.field("_trailerIndex", &Missions::_trailerIndex, rules::range(0, 2));
    t.field("_cargoMass", &Missions::_cargoMass);
    t.field("_keyIndex", &Missions::_keyIndex);
    t.field("_expPoints", &Missions::_expPoints, rules::range(0, 1e6));
    t.field("_cashPoints", &Missions::_cashPoints, rules::range(0, 1e7));
    t.field("_cityNo", &Missions::_cityNo, rules::range(0, 3));
    t.field("_shipMentTitle", &Missions::_shipMentTitle);
    t.field("_destination", &Missions::_destination);
    t.field("_product", &Missions::_product);
    t.field("_time", &Missions::_time);
    t.field("_distance", &Missions::_distance);
    t.field("CouriorCompany", &Missions::CouriorCompany);
    t.field("CityName", &Missions::CityName);
    t.field("CouriorType", &Missions::CouriorType);
    t.field("CouriorCity", &Missions::CouriorCity);
    t.field("ShowDistance", &Missions::ShowDistance);
    t.field("ShowTime", &Missions::ShowTime);
}

}  // namespace hl
