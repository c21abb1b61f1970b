/*
 * Matches the sun and sky to the city where the player spawns. onFrame turns PlayManager's spawn
 * point into an index and calls ApplyDay when it differs from currentDay; ApplyDay copies that
 * entry of Days onto the Sun object's light and rotation.
 */
#include "game/flow/CityDaylight.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "game/flow/PlayManager.h"

namespace hl {

void CityDay::reflect(TypeBuilder<CityDay>& t) {
    t.field("sunColor", &CityDay::sunColor);
    t.field("sunIntensity", &CityDay::sunIntensity, rules::range(0, 10));
    t.field("sunAngles", &CityDay::sunAngles);
    t.field("skyColor", &CityDay::skyColor);
    t.field("horizonColor", &CityDay::horizonColor);
    t.field("skyAmbient", &CityDay::skyAmbient);
    t.field("groundAmbient", &CityDay::groundAmbient);
}

void CityDaylight::onFrame() {
    PlayManager* pm = PlayManager::instance.get();
    int city = 0;
    if (pm && pm->SpawnPoint) {
        const auto& points = pm->SpawnPoints;
        // Without a match the city stays 0; if the same point is listed twice, the later index
        // wins.
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].get() == pm->SpawnPoint.get()) city = static_cast<int>(i);
    }
    if (city != currentDay) ApplyDay(city);
}

void CityDaylight::ApplyDay(int city) {
    if (Days.empty()) return;
    // With 3 entries in Days, city 3 uses entry 0.
    if (city < 0 || city >= static_cast<int>(Days.size())) city = 0;
    GameObject* sun = Sun.get();
    Light* light = sun ? sun->getComponent<Light>() : nullptr;
    // Leaving before currentDay is set lets onFrame try again on a later frame, when a light may
    // be there.
    if (!light) return;
    const CityDay& d = Days[static_cast<size_t>(city)];
    light->color = d.sunColor;
    light->intensity = d.sunIntensity;
    sun->transform().setEulerAngles(d.sunAngles);
    light->skyColor = d.skyColor;
    light->horizonColor = d.horizonColor;
    light->skyAmbient = d.skyAmbient;
    light->groundAmbient = d.groundAmbient;
    currentDay = city;
}

void CityDaylight::reflect(TypeBuilder<CityDaylight>& t) {
    t.field("Sun", &CityDaylight::Sun, rules::required());
    t.field("Days", &CityDaylight::Days);
    t.method("ApplyDay", &CityDaylight::ApplyDay);
    t.field("currentDay", &CityDaylight::currentDay);
}

}  // namespace hl
