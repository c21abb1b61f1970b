#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hl {

// Makes the samples of a clip from its recipe: mono, -1..1, `sampleRate`
// samples a second, exactly the clip's duration long. Looping kinds (the
// engine note, the music) end where they begin, so a loop has no click.
// The same recipe always makes the same samples.
class ClipSynth {
public:
    // A recipe longer than this is cut to it: a typo in a scene must not
    // eat the memory of the machine.
    static constexpr float kMaxSeconds = 120;

    static std::vector<float> render(const AudioClip& clip, int sampleRate);
};

}  // namespace hl
