#pragma once
#include <string>
#include <vector>

namespace hl {

template <class T>
class TypeBuilder;

// How the app makes a clip's samples. The game ships no recorded sound: every
// clip is synthesised from its recipe when the app starts.
enum class AudioClipKind {
    Tone,       // a plain sine at `frequency`
    Noise,      // shaped white noise (gravel, air brakes)
    Engine,     // a rumbling loop whose base note is `frequency`; pitch follows the revs
    Horn,       // two detuned square waves around `frequency`
    Click,      // a short tick (indicators, UI buttons)
    MusicLoop,  // a looping tune built on `frequency` as its root note
};

// A named sound: its recipe and its length. Clips are content, defined once
// for the whole run and found by name; audio sources refer to them by name.
// A few clips the game always has are defined before any other:
// "Horn", "Engine", "IndicatorTick", "UiClick" and "BackgroundMusic".
struct AudioClip {
    std::string name;
    AudioClipKind kind = AudioClipKind::Tone;
    float frequency = 440;  // Hz
    float duration = 1;     // seconds; the loop length of a looping source

    static void reflect(TypeBuilder<AudioClip>& t);

    // Adds a clip or replaces the one of that name. A clip without a name, or
    // with a duration or frequency that is not a positive number, is refused
    // with a ConfigError naming it.
    static void define(const AudioClip& clip);
    // The clip of that name, or none.
    static const AudioClip* find(const std::string& name);
    // Every defined clip, by name, for the app to synthesise.
    static std::vector<AudioClip> all();
};

}  // namespace hl
