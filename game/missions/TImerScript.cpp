/*
 * Runs a countdown held as separate minutes and seconds, and writes it to a text.
 * ConvertSecondsToMinutes loads the limit, and onFrame counts down while startCounter is set. The
 * count stops at zero or as soon as no mission is active, and only the first case with a mission
 * still active opens the time-out layout.
 */
#include "game/missions/TImerScript.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCodes.h"
#include "game/flow/GameText.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"

namespace hl {

Ref<TImerScript> TImerScript::instance;

void TImerScript::onCreate() { instance = this; }

// Drops the fraction, then splits: 125.7 becomes 125, giving 2 minutes and 5 seconds. The time
// taken restarts from 0.
void TImerScript::ConvertSecondsToMinutes(float _totalSeconds) {
    const double n = std::trunc(static_cast<double>(_totalSeconds));
    const double m = std::floor(n / 60.0);
    seconds = static_cast<float>(n - m * 60.0);
    minutes = static_cast<float>(m);
    _thetimetaken = 0;
}

// Leaves startCounter as it was: if it is still true, the next frame takes the zero branch.
void TImerScript::ResetTImer() {
    scene::setText(timerText, "00 : 00");
    seconds = 0;
    minutes = 0;
}

void TImerScript::onFrame() {
    if (startCounter) {
        PlayManager* pm = PlayManager::instance.get();
        if (seconds > 0) {
            const float dt = Time::deltaTime();
            seconds -= dt;
            _thetimetaken += dt;
        } else if (minutes > 0) {
            // Borrows a minute, so 2:00 becomes 1 minute and 60 seconds with the same time
            // remaining; this frame's delta is not counted.
            seconds = 60;
            minutes -= 1;
        } else if (minutes == 0) {
            startCounter = false;
            scene::setText(timerText, "00 : 00");
            if (pm && pm->MissionActive) pm->PanelSettings(layout::MissionTimeOut);
        }
        if (!pm || !pm->MissionActive) {
            startCounter = false;
            scene::setText(timerText, "00 : 00");
        }
    }
    ms = std::trunc(seconds * 1000.0f);
    Text* face = timerText.get();
    if (!face) return;
    // The padding is chosen by the unrounded values; the face changes only
    // when that choice, the minutes or the rounded seconds do.
    const int form = (minutes < 10 ? 1 : 0) | (minutes > 9 ? 2 : 0) | (seconds > 9 ? 4 : 0) | (seconds < 10 ? 8 : 0);
    const double shownSeconds = GameText::roundHalfEven(seconds);
    // At 2 minutes and 9.5 seconds the form is 1 + 4 + 8 = 13. The initial form of -1 matches no
    // real one, which forces the first write.
    if (form == faceForm_ && minutes == faceMinutes_ && shownSeconds == faceSeconds_ && face->text == faceText_) return;
    face->text = GameText::clock(minutes, seconds);
    faceForm_ = form;
    faceMinutes_ = minutes;
    faceSeconds_ = shownSeconds;
    faceText_ = face->text;
}

void TImerScript::reflect(TypeBuilder<TImerScript>& t) {
    t.field("timerText", &TImerScript::timerText, rules::required());
    t.field("startCounter", &TImerScript::startCounter);
    t.field("goTimer", &TImerScript::goTimer);
    t.field("realSeconds", &TImerScript::realSeconds);
    t.field("seconds", &TImerScript::seconds);
    t.field("minutes", &TImerScript::minutes);
    t.field("once", &TImerScript::once);
    t.field("_thetimetaken", &TImerScript::_thetimetaken);
    t.method("ConvertSecondsToMinutes", &TImerScript::ConvertSecondsToMinutes);
    t.method("ResetTImer", &TImerScript::ResetTImer);
}

}  // namespace hl
