#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Button;
class Image;
class Text;

// A single job button with its title, pay and its own lock: it unlocks as soon
// as anything is stored under its key number.
class MissionButtonScript : public Behaviour {
public:
    static Ref<MissionButtonScript> instance;

    Ref<Text> _shipmentTitles, _costs, _destination, _product, _distance, _timetext;
    Ref<Image> LockImage;
    std::string Lock, UnLock;  // pictures
    bool clickableTrue = false;
    float missionkey = 0;
    int missionNumber = 0;
    Ref<Button> _thisbutton;
    int _currentCity = 0;
    int _currentMission = 0;
    int _missionIndex = 0;

    void LockUnlockMission();
    void MissionClick();

    static void reflect(TypeBuilder<MissionButtonScript>& t);

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void writeTexts();
};

}  // namespace hl
