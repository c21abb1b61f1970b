#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

namespace hl {

class TrafficViolationCharges;
class GoodDamageCharges;
class TotalTImeBonus;
class JobMoneyBonus;
class DistanceBonus;
class TotalRevenueBonus;

// The scene's UI helper: steering-mode choice, pause hooks, the drawn start
// buttons, the loading panel, and the arithmetic of a delivery's tally.
class NewUIManager : public Behaviour {
public:
    static Ref<NewUIManager> instance;

    Ref<GameObject> _loadingPannel;
    Ref<GameObject> _steeringButtons, _buttonsCOntrols;
    std::vector<std::string> _swipeInages;  // wheel off, wheel on, buttons off, buttons on
    Ref<TrafficViolationCharges> _trafficInstance;
    Ref<GoodDamageCharges> _goodsDamage;
    Ref<TotalTImeBonus> _tymBonusInstance;
    Ref<hl::JobMoneyBonus> _jbInstance;
    Ref<DistanceBonus> _distInstance;
    Ref<TotalRevenueBonus> _totRvInstance;
    Ref<GameObject> _currentMissionTriggerPoint;
    Ref<GameObject> _levelCompletePannelFinishScreen;
    Ref<GameObject> _homscrTruck;

    // ---- steering mode and pause hooks
    void SteeringSelect();
    void ButtonControl();
    void SteeringOrButtons();
    void EnableSteeringControls();
    void DisableSteeringCOntrols();
    void PausePannel();
    void ContinuePauseButton();
    void EnableStartButtons();
    void DisableStartButtons();
    void EnableLoadingPannel();
    void DisableLoadingPannel();
    // The showroom's drive hand-over (game/garage/NewUIManagerGarage.cpp).
    void Drive();

    // ---- tally
    float CalculateTimeBonus();
    float trafficViolationPenalty();
    float GoodsDamageCharges();
    float JobMoneyBonus();
    float TDistanceBonus();
    void LevelCompletePannelEnable();
    void ContinueLevelCOmplete();
    // Once per delivery, before the tally: a load that arrives at full
    // quality counts towards the damage-free achievement (up to 3).
    void SecuredDropDelivered();

    static constexpr int kSecuredDropsForAchievement = 3;
    static const char* const kSecuredAchievement;

    static void reflect(TypeBuilder<NewUIManager>& t);

protected:
    void onCreate() override;

private:
    void setSteeringControl(bool on);
    Routine continueRoutine();
    Routine DriveRoutine();
};

}  // namespace hl
