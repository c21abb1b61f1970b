#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hl {

class World;

// Plays the world's audio sources through SDL audio. Once a frame, on the
// main thread, update() copies what the sources say (clip, volume, pitch,
// loop, a restart) into the mixer's own voices; SDL's audio thread mixes
// those and never touches the world. Clips are synthesised from their
// recipes the first time they play and kept; the music, long as it is, is
// made a second at a time on the main thread a little ahead of where it
// plays, and only those seconds are kept.
//
// A machine without a sound device plays silently: one log line, and the
// game goes on as if it had one.
class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr float kMasterVolume = 0.8f;

    // `openDevice` false makes a mixer that only mixes on request (tests).
    explicit AudioMixer(bool openDevice = true);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool hasDevice() const { return device_ != 0; }
    void update(World& world);
    // Mixes `frames` stereo frames into `out` (interleaved left, right).
    void mix(float* out, int frames);
    size_t voiceCount();
    size_t cachedClips() const { return clips_.size() + streams_.size(); }
    // Samples of streamed clips held at the moment, all together.
    size_t streamedSamplesHeld();

    static constexpr size_t kStreamPiece = kSampleRate;  // one second
    static constexpr size_t kStreamAhead = 2;            // pieces made ahead of the one playing

private:
    // A clip made piece by piece: the pieces around where its voices play.
    struct Stream {
        AudioClip clip;
        size_t length = 0;
        std::map<size_t, std::vector<float>> pieces;  // by piece number
        float at(size_t i) const {
            auto it = pieces.find(i / kStreamPiece);
            return it == pieces.end() ? 0.0f : it->second[i % kStreamPiece];
        }
    };
    struct Voice {
        uint64_t source = 0;
        uint64_t serial = 0;
        std::shared_ptr<const std::vector<float>> samples;
        std::shared_ptr<Stream> stream;
        double position = 0;  // in samples
        float volume = 1, pitch = 1;
        bool loop = false;
        bool finished = false;
    };
    using ClipKey = std::tuple<std::string, int, float, float>;

    std::shared_ptr<const std::vector<float>> samplesFor(const AudioClip& clip);
    std::shared_ptr<Stream> streamFor(const AudioClip& clip);
    // Makes the pieces the streamed voices will play next and lets go of
    // the rest. Main thread.
    void feedStreams(const std::vector<Voice>& starting);
    static void callback(void* self, uint8_t* stream, int bytes);
    void mixStream(Voice& v, float* out, int frames);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<ClipKey, std::shared_ptr<const std::vector<float>>> clips_;
    std::map<ClipKey, std::shared_ptr<Stream>> streams_;
    uint32_t device_ = 0;
};

}  // namespace hl
