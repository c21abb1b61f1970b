#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The total-revenue line: counts up visibly at 9000 a second.
//
// It also keeps what a double-reward claim needs to know about the job it
// shows. A job completes about 2.9 s before the tally puts its total on this
// line; until then the line still holds the previous job's total, and a
// claim in that window is booked here and paid with the job's own total.
class TotalRevenueBonus : public RewardCounter {
public:
    static constexpr float kPerSecond = 9000;
    static void reflect(TypeBuilder<TotalRevenueBonus>&) {}

    // A job has completed; its total is on the way.
    void awaitJobTotal();
    bool awaitingJobTotal() const { return awaiting_; }
    // A double claimed while the total is on the way.
    void bookDouble() { doubleBooked_ = true; }
    bool doubleBooked() const { return doubleBooked_; }
    // The tally's last line: counts up to the job's total, doubled when a
    // double was booked for it. Returns what the job pays into the purse.
    double startJobTotal(double total);

    // The figure on the line has been doubled (by a claim, or a booked one).
    void markDoubled();
    // Whether the line still shows the figure its last doubling left.
    bool showsDoubled() const { return doubled_ && _earnedRewards == doubledTarget_; }

protected:
    void advance() override;

private:
    bool awaiting_ = false;
    bool doubleBooked_ = false;
    bool doubled_ = false;
    float doubledTarget_ = 0;
};

}  // namespace hl
