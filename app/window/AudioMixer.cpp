/*
 * Plays the world's audio sources as one stereo stream. update() lists the sources now playing,
 * gets their samples ready and swaps the list in as voices_, while SDL's audio thread calls mix()
 * through callback() to add those voices together. Both sides touch voices_ and the streams'
 * pieces, so these are guarded by mutex_, and the slow rendering is done before the lock is taken.
 * Short clips are held whole, while streamed ones hold just the pieces around the places being
 * played.
 */
#include "app/window/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/window/ClipSynth.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {

AudioMixer::AudioMixer(bool openDevice) {
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::write(std::string("no sound device (") + SDL_GetError() + "): the game plays silently");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioMixer::callback;
    want.userdata = this;
    // The last 0 allows no change of format: SDL converts for the hardware if it must, so the
    // callback gets the stereo floats at kSampleRate that mix() counts on.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::write(std::string("no sound device (") + SDL_GetError() + "): the game plays silently");
        // Undone here because the destructor gives the subsystem back only when a device was
        // opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused; the callback starts to run from here.
    SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
    if (device_) {
        // Closing comes first: it waits for a running callback, which would otherwise use members
        // being destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Clips equal in all four key fields share one buffer. The cache is used without the lock, so this
// must stay on the thread that calls update(). update() also compares the returned pointer to tell
// whether a play still has the same clip.
std::shared_ptr<const std::vector<float>> AudioMixer::samplesFor(const AudioClip& clip) {
    ClipKey key{clip.name, static_cast<int>(clip.kind), clip.frequency, clip.duration};
    auto it = clips_.find(key);
    if (it != clips_.end()) return it->second;
    auto s = std::make_shared<const std::vector<float>>(ClipSynth::render(clip, kSampleRate));
    clips_.emplace(key, s);
    return s;
}

// A new stream knows its length but has no pieces; feedStreams() must run before a voice with it
// is mixed.
std::shared_ptr<AudioMixer::Stream> AudioMixer::streamFor(const AudioClip& clip) {
    ClipKey key{clip.name, static_cast<int>(clip.kind), clip.frequency, clip.duration};
    auto it = streams_.find(key);
    if (it != streams_.end()) return it->second;
    auto s = std::make_shared<Stream>();
    s->clip = clip;
    s->length = ClipSynth::length(clip, kSampleRate);
    streams_.emplace(key, s);
    return s;
}

void AudioMixer::feedStreams(const std::vector<Voice>& starting) {
    // Which pieces each stream needs: the one its voices play and the next
    // few (round the loop's end), from the mixer's own positions and those
    // of the plays about to start.
    std::map<Stream*, std::vector<size_t>> wanted;
    auto need = [&](const Voice& v) {
        if (!v.stream || v.stream->length == 0 || v.finished) return;
        // Rounded up so a short tail counts as a piece. With 10 samples in pieces of 4 there are
        // 3; a looping voice at sample 9 is in piece 2 and, looking two ahead, wants 2, 0 and 1.
        const size_t pieces = (v.stream->length + kStreamPiece - 1) / kStreamPiece;
        // The position can have run past the end, so it is held to the last sample.
        const size_t at = std::min(static_cast<size_t>(std::max(0.0, v.position)), v.stream->length - 1) / kStreamPiece;
        std::vector<size_t>& w = wanted[v.stream.get()];
        for (size_t k = 0; k <= kStreamAhead; ++k) {
            if (!v.loop && at + k >= pieces) break;
            w.push_back((at + k) % pieces);
        }
    };
    {
        // Held because mix() moves the positions on the audio thread.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Voice& v : voices_) need(v);
        for (const Voice& v : starting) {
            // A play already in voices_ was counted at the mixer's own position, which update()
            // keeps, so the model's position is left out.
            const bool playing = std::any_of(voices_.begin(), voices_.end(), [&](const Voice& o) {
                return o.source == v.source && o.serial == v.serial && o.stream == v.stream;
            });
            if (!playing) need(v);
        }
    }
    for (auto& [key, stream] : streams_) {
        // A stream no voice uses gets an empty list here, and so loses all its pieces below.
        std::vector<size_t>& w = wanted[stream.get()];
        // Made outside the lock, so the audio thread never waits for it.
        std::map<size_t, std::vector<float>> made;
        for (size_t p : w)
            if (!stream->pieces.count(p) && !made.count(p))
                made.emplace(p, ClipSynth::renderRange(stream->clip, kSampleRate, p * kStreamPiece, kStreamPiece));
        // One lock covers adding and dropping, so mix() never sees the set half changed.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [p, samples] : made) stream->pieces.emplace(p, std::move(samples));
        std::erase_if(stream->pieces, [&](const auto& e) { return std::find(w.begin(), w.end(), e.first) == w.end(); });
    }
}

size_t AudioMixer::streamedSamplesHeld() {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (auto& [key, stream] : streams_)
        for (auto& [p, samples] : stream->pieces) n += samples.size();
    return n;
}

void AudioMixer::update(World& world) {
    auto* system = world.findSystem<AudioSystem>();
    // Synthesis happens here, outside the lock, so the audio thread never waits for it.
    std::vector<Voice> wanted;
    if (system) {
        for (const AudioSource* s : system->sources()) {
            if (!s->isPlaying()) continue;
            Voice v;
            v.source = s->instanceId();
            v.serial = s->playSerial();
            v.volume = s->effectiveVolume();
            v.pitch = s->pitch();
            v.loop = s->loop;
            // Seconds to samples; the fraction is kept for the interpolation in mix().
            v.position = static_cast<double>(s->time()) * kSampleRate;
            if (ClipSynth::streamed(s->playingClip()))
                v.stream = streamFor(s->playingClip());
            else
                v.samples = samplesFor(s->playingClip());
            wanted.push_back(std::move(v));
        }
    }
    // The music's next pieces are ready before any voice reaches them.
    feedStreams(wanted);
    // From here to the end the audio thread waits, so only the matching and the swap happen under
    // this lock. A voice whose source no longer plays is not in the new list and falls silent.
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Voice> next;
    next.reserve(wanted.size());
    for (Voice& w : wanted) {
        auto old = std::find_if(voices_.begin(), voices_.end(),
                                [&](const Voice& v) { return v.source == w.source && v.serial == w.serial; });
        // The same play with other samples or another stream counts as new and starts at the
        // model's position.
        if (old != voices_.end() && old->samples == w.samples && old->stream == w.stream) {
            // The same play goes on: keep the mixer's own position, which
            // is smoother than the frame-stepped one of the model.
            old->volume = w.volume;
            old->pitch = w.pitch;
            old->loop = w.loop;
            next.push_back(*old);  // a finished one stays, silent, until the model stops it
        } else {
            next.push_back(std::move(w));
        }
    }
    voices_ = std::move(next);
}

void AudioMixer::mix(float* out, int frames) {
    // Voices are added onto the buffer, so it must start at zero; with no voices it stays silence.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.finished) continue;
        if (v.stream) {
            mixStream(v, out, frames);
            continue;
        }
        if (!v.samples || v.samples->empty()) continue;
        const std::vector<float>& s = *v.samples;
        const double n = static_cast<double>(s.size());
        const float gain = v.volume * kMasterVolume;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                // Keeps the overshoot, so a loop stays in time: at 102.5 of 100 samples it goes on
                // from 2.5.
                v.position = std::fmod(v.position, n);
            }
            size_t a = static_cast<size_t>(v.position);
            // The last sample blends into the first when looping, otherwise into itself. Position
            // 2.25 gives three quarters of sample 2 and one quarter of sample 3.
            size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
            float t = static_cast<float>(v.position - static_cast<double>(a));
            float x = (s[a] + (s[b] - s[a]) * t) * gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            // Pitch is the step through the samples: 2 plays twice as fast and an octave up.
            v.position += v.pitch;
        }
    }
    // Many loud sounds at once bend softly instead of clipping hard.
    for (int i = 0; i < 2 * frames; ++i) {
        float x = out[i];
        if (x > 0.9f || x < -0.9f) out[i] = std::tanh(x);
    }
}

// Runs with mutex_ already held by mix(), so it must not lock it again.
void AudioMixer::mixStream(Voice& v, float* out, int frames) {
    const Stream& s = *v.stream;
    if (s.length == 0) return;
    const double n = static_cast<double>(s.length);
    const float gain = v.volume * kMasterVolume;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= n) {
            if (!v.loop) {
                v.finished = true;
                break;
            }
            v.position = std::fmod(v.position, n);
        }
        size_t a = static_cast<size_t>(v.position);
        size_t b = a + 1 < s.length ? a + 1 : (v.loop ? 0 : a);
        float t = static_cast<float>(v.position - static_cast<double>(a));
        const float sa = s.at(a), sb = s.at(b);
        float x = (sa + (sb - sa) * t) * gain;
        out[2 * i] += x;
        out[2 * i + 1] += x;
        v.position += v.pitch;
    }
}

// Finished voices count too, until update() drops them.
size_t AudioMixer::voiceCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

void AudioMixer::callback(void* self, uint8_t* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes: a buffer of 8192 bytes is 1024 frames.
    static_cast<AudioMixer*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

}  // namespace hl
