#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace hl {

template <class T>
class TypeBuilder;

// A sound an object makes. The model keeps what the mixer needs (clip,
// volume, pitch, the play position) and the play position moves on in
// unscaled time, so sounds carry on while the game is paused and headless
// tests can ask whether a sound is still playing:
//
//     horn.setVolume(slider.value);
//     horn.play();                 // from the start, also when already playing
//     ... horn.isPlaying() turns false once the clip's duration has passed
//
// A source only plays while it is live (enabled on an active object);
// stopping being live stops it, and playOnEnable starts it each time it
// becomes live.
class AudioSource : public Component {
public:
    std::string clip;  // the name of a defined AudioClip; empty plays nothing
    bool loop = false;
    bool playOnEnable = false;
    bool mute = false;  // plays on, silently

    float volume() const { return volume_; }
    void setVolume(float v);  // kept within 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);  // speed of play, kept within kMinPitch..kMaxPitch
    static constexpr float kMinPitch = 0.05f, kMaxPitch = 4.0f;

    // Starts the clip from its start. The clip is looked up now; a name that
    // is not defined is logged and nothing plays.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip (0 when not playing).
    float time() const { return time_; }
    // The clip as it was when play() started it.
    const AudioClip& playingClip() const { return playingClip_; }
    // Counts play() calls, so the mixer notices a restart within one frame.
    uint64_t playSerial() const { return playSerial_; }
    // What the mixer uses: 0 when muted.
    float effectiveVolume() const { return mute ? 0.0f : volume_; }

    // Moves the play position on (the audio system, once a frame).
    void advance(float unscaledSeconds);

    static void reflect(TypeBuilder<AudioSource>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    float time_ = 0;
    AudioClip playingClip_;
    uint64_t playSerial_ = 0;
};

}  // namespace hl
