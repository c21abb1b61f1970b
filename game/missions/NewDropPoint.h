#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;
class TotalTImeBonus;
class DistanceBonus;
class JobMoneyBonus;
class TotalRevenueBonus;
class GoodDamageCharges;
class TrafficViolationCharges;
class ExperiencePts;
class PlayManager;

// The drop point placed for the accepted job. Arrival pays the job's gold
// and experience, opens the completion page and runs the timed tally, which
// shows them: counters one by one, the level, and finally the total.
class NewDropPoint : public Behaviour {
public:
    static Ref<NewDropPoint> instance;

    Ref<TotalTImeBonus> _toytymBonus;
    Ref<DistanceBonus> _dstb;
    Ref<JobMoneyBonus> _jbInst;
    Ref<TotalRevenueBonus> _toRb;
    Ref<GoodDamageCharges> _gdch;
    Ref<TrafficViolationCharges> _traffcVic;
    Ref<TotalRevenueBonus> _totalrvnInst;
    Ref<ExperiencePts> _experInts;
    Ref<Text> _levelText;
    Ref<Text> _exPointsTextRty;
    Ref<Text> _timetakentextminutes;
    Ref<Text> _distancetakentext;
    int _xpthisMission = 0;

    void JobDoneTrigger();
    void EarnedXpPoints();
    float ReducedXpPoints(float _earnedXP);
    void XpPointsAndLevelUp();
    void UnlockNextMission();
    Routine levelFinishRoutine();
    // The level-complete continue is done with this drop point: it goes now,
    // or, while its tally is still counting, as soon as the tally has paid.
    void release();

    // The time-taken line: whole seconds below a minute, else whole minutes.
    static std::string timeTakenText(float seconds);

    static void reflect(TypeBuilder<NewDropPoint>& t);

protected:
    void onCreate() override;

private:
    void computeTally();
    void leave();
    bool tallyRunning_ = false;
    bool released_ = false;
    void payDelivery(PlayManager& pm);

    float timeBonus = 0, trafficPenalty = 0, goodsDamagePenalty = 0, jbMnbonus = 0, dstBonus = 0;
    double deliveryTotal_ = 0;  // paid at the delivery
};

}  // namespace hl
