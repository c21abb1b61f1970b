#pragma once
#include <cstddef>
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

    // Long clips (the music) are made a piece at a time as they play
    // rather than kept whole.
    static bool streamed(const AudioClip& clip) { return clip.kind == AudioClipKind::MusicLoop; }
    // The clip's length in samples, as render() would make it.
    static size_t length(const AudioClip& clip, int sampleRate);
    // Samples [first, first + count) of the clip, exactly those render()
    // makes there; past the end they are 0.
    static std::vector<float> renderRange(const AudioClip& clip, int sampleRate, size_t first, size_t count);
};

}  // namespace hl
