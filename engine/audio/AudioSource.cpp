/*
 * Runs the play state of one sound, without producing any samples. play looks the clip up and
 * keeps a copy, advance moves the position on and ends a clip that does not loop, and stop resets
 * both. Becoming live registers the source with the world's AudioSystem, whose beginFrame calls
 * advance; ceasing to be live stops and unregisters it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {
// Frame times are summed in floats; without a little slack a clip of 0.8 s
// at 60 frames a second would sound one frame too long.
constexpr float kEndSlack = 1e-4f;
}  // namespace

void AudioSource::setVolume(float v) { volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void AudioSource::setPitch(float p) { pitch_ = std::isnan(p) ? 1.0f : std::clamp(p, kMinPitch, kMaxPitch); }

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Log::write("an audio source that is disabled or on an inactive object cannot play", this);
        return;
    }
    if (clip.empty()) {
        stop();
        return;
    }
    const AudioClip* c = AudioClip::find(clip);
    if (!c) {
        Log::write("no audio clip named \"" + clip + "\"", this);
        stop();
        return;
    }
    // A copy, so redefining the clip later does not change the length of a sound under way.
    playingClip_ = *c;
    playing_ = true;
    time_ = 0;
    ++playSerial_;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::advance(float seconds) {
    // Written as !(seconds > 0) so that NaN is turned away along with zero and negative times.
    if (!playing_ || !(seconds > 0)) return;
    float length = playingClip_.duration;
    time_ += seconds * pitch_;
    if (loop) {
        // Keeps the overshoot: 32.5 s into a 32 s loop becomes 0.5 s, not 0.
        time_ = std::fmod(time_, length);
    } else if (time_ + kEndSlack >= length) {
        stop();
    }
}

void AudioSource::onEnable() {
    world().system<AudioSystem>().add(*this);
    // play needs the live flag, which Component::setLive sets before it calls this hook.
    if (playOnEnable) play();
}

void AudioSource::onDisable() {
    stop();
    world().system<AudioSystem>().remove(*this);
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.template property<float>(
        "volume", [](const AudioSource& s) { return s.volume(); }, [](AudioSource& s, float v) { s.setVolume(v); });
    t.template property<float>(
        "pitch", [](const AudioSource& s) { return s.pitch(); }, [](AudioSource& s, float v) { s.setPitch(v); });
    t.field("loop", &AudioSource::loop);
    t.field("playOnEnable", &AudioSource::playOnEnable);
    t.field("mute", &AudioSource::mute);
    t.method("Play", &AudioSource::play);
    t.method("Stop", &AudioSource::stop);
    t.method("SetVolume", &AudioSource::setVolume);
}

}  // namespace hl
