#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

// One delivery job of a city, as authored in the scene.
struct Missions {
    Ref<GameObject> _pickUpPoint;
    Ref<GameObject> _dropPoint;
    float _timers = 0;      // time limit, seconds
    int _trailerIndex = 0;  // trailer variant; 0 is the long trailer
    float _cargoMass = 0;   // kg of load the trailer carries
    int _keyIndex = 0;      // number of the job's two unlock keys
    float _expPoints = 0;
    float _cashPoints = 0;  // pay
    int _cityNo = 0;
    std::string _shipMentTitle;
    std::string _destination;
    std::string _product;
    std::string _time;
    std::string _distance;
    std::string CouriorCompany;
    std::string CityName;
    std::string CouriorType;
    std::string CouriorCity;
    std::string ShowDistance;
    std::string ShowTime;

    static void reflect(TypeBuilder<Missions>& t);
};

}  // namespace hl
