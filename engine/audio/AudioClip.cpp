/*
 * Keeps one catalogue of clips for the whole process, keyed by name, and guards what goes into it.
 * The map is built on first use with the five built-in clips, so they are there whether define,
 * find or all runs first. define checks a clip and stores a copy, find hands out a pointer into
 * the map, and all returns copies in name order.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <map>

#include "engine/core/ConfigError.h"
#include "engine/data/EnumField.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {
std::map<std::string, AudioClip>& catalogue() {
    static std::map<std::string, AudioClip> clips = [] {
        std::map<std::string, AudioClip> c;
        for (const AudioClip& a : {
                 AudioClip{"Horn", AudioClipKind::Horn, 370, 0.8f},
                 AudioClip{"Engine", AudioClipKind::Engine, 55, 1.0f},
                 AudioClip{"IndicatorTick", AudioClipKind::Click, 1800, 0.04f},
                 AudioClip{"UiClick", AudioClipKind::Click, 1200, 0.05f},
                 AudioClip{"BackgroundMusic", AudioClipKind::MusicLoop, 220, 32.0f},
             })
            c.emplace(a.name, a);
        return c;
    }();
    return clips;
}
}  // namespace

void AudioClip::define(const AudioClip& clip) {
    if (clip.name.empty()) throw ConfigError("an audio clip needs a name");
    // isfinite turns away NaN and infinity. A zero length must not get in either, since
    // AudioSource::advance uses it as the divisor when it wraps a looping position with fmod.
    if (!std::isfinite(clip.duration) || clip.duration <= 0)
        throw ConfigError("audio clip " + clip.name + ": its duration must be a positive number of seconds");
    if (!std::isfinite(clip.frequency) || clip.frequency <= 0)
        throw ConfigError("audio clip " + clip.name + ": its frequency must be a positive number of Hz");
    // Redefining a name overwrites the entry in place, so a pointer from an earlier find stays
    // valid and then shows the new recipe.
    catalogue()[clip.name] = clip;
}

const AudioClip* AudioClip::find(const std::string& name) {
    auto& c = catalogue();
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}

std::vector<AudioClip> AudioClip::all() {
    std::vector<AudioClip> out;
    for (auto& [name, clip] : catalogue()) out.push_back(clip);
    return out;
}

void AudioClip::reflect(TypeBuilder<AudioClip>& t) {
    t.field("name", &AudioClip::name);
    enumField(t, "kind", &AudioClip::kind,
              {{AudioClipKind::Tone, "Tone"},
               {AudioClipKind::Noise, "Noise"},
               {AudioClipKind::Engine, "Engine"},
               {AudioClipKind::Horn, "Horn"},
               {AudioClipKind::Click, "Click"},
               {AudioClipKind::MusicLoop, "MusicLoop"}});
    t.field("frequency", &AudioClip::frequency);
    t.field("duration", &AudioClip::duration);
}

}  // namespace hl
