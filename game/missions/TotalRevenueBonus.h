#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The total-revenue line: counts up visibly at 9000 a second.
//
// It also keeps what a double-reward claim needs to know about the job it
// shows. A job completes (and pays) about 2.9 s before the tally puts its
// total on this line; until then the line still holds the previous job's
// total, and a claim in that window pays the job's own total and is booked
// here so the line shows it doubled.
class TotalRevenueBonus : public RewardCounter {
public:
    static constexpr float kPerSecond = 9000;
    static void reflect(TypeBuilder<TotalRevenueBonus>&) {}

    // A job has completed and paid `total`; the line will show it.
    void awaitJobTotal(double total);
    bool awaitingJobTotal() const { return awaiting_; }
    double awaitedTotal() const { return awaitedTotal_; }
    // A double claimed (and paid) while the total is on the way: what it
    // adds to the total.
    void bookDouble(double extra) {
        doubleBooked_ = true;
        bookedExtra_ = extra;
    }
    bool doubleBooked() const { return doubleBooked_; }
    // The tally's last line: counts up to the job's total, with the extra
    // of a double booked for it. Pays nothing: the job and the claim have.
    void startJobTotal(double total);

    // The figure on the line has been doubled (by a claim, or a booked one).
    void markDoubled();
    // Whether the line still shows the figure its last doubling left.
    bool showsDoubled() const { return doubled_ && _earnedRewards == doubledTarget_; }

protected:
    void advance() override;

private:
    bool awaiting_ = false;
    double awaitedTotal_ = 0;
    bool doubleBooked_ = false;
    double bookedExtra_ = 0;
    bool doubled_ = false;
    float doubledTarget_ = 0;
};

}  // namespace hl
