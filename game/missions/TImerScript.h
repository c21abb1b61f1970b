#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// The mission clock: counts the job's time limit down in minutes and seconds,
// measures the time taken and calls the time-out layout at zero.
class TImerScript : public Behaviour {
public:
    static Ref<TImerScript> instance;

    Ref<Text> timerText;
    bool startCounter = false;
    float goTimer = 0;
    int realSeconds = 0;
    float seconds = 0;
    float minutes = 0;
    bool once = true;
    float _thetimetaken = 0;

    void ConvertSecondsToMinutes(float _totalSeconds);
    void ResetTImer();
    // Seconds left on the clock.
    float remaining() const { return minutes * 60 + seconds; }

    static void reflect(TypeBuilder<TImerScript>& t);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    float ms = 0;
    // The face last written and what it was made from, so a face that reads
    // the same is not rebuilt every frame.
    float faceMinutes_ = 0;
    double faceSeconds_ = 0;
    int faceForm_ = -1;
    std::string faceText_;
};

}  // namespace hl
