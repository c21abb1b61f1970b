/*
 * Checks synthesised clips sample by sample, then the sound mixed from audio sources living in a
 * world. The mixer tests define a recipe under a name, give a source that name, and run frames in
 * a fixed order: the world ticks, the mixer updates from the world, and the mix is written to an
 * interleaved stereo buffer. A change made to a source is therefore looked for in the buffer of
 * the following frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/window/AudioMixer.h"
#include "app/window/ClipSynth.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {
namespace {

// Has to stay a compile-time constant: size_t{kRate / 3} in a braced list would be a narrowing
// error with an ordinary int variable.
constexpr int kRate = AudioMixer::kSampleRate;

// Largest absolute sample in [from, to), with the end cut to the buffer's size. An empty range
// gives 0, so silence can be checked by exact equality.
float peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(ClipSynth, EveryRecipeMakesAClipOfItsLengthThatIsHeardAndNeverClips) {
    struct Case {
        AudioClip clip;
        bool loops;
    };
    const Case cases[] = {
        {{"tone", AudioClipKind::Tone, 440, 0.5f}, false},    {{"gravel", AudioClipKind::Noise, 900, 0.7f}, false},
        {{"engine", AudioClipKind::Engine, 55, 1.0f}, true},  {{"horn", AudioClipKind::Horn, 370, 0.8f}, false},
        {{"tick", AudioClipKind::Click, 1800, 0.04f}, false}, {{"music", AudioClipKind::MusicLoop, 220, 8.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        auto s = ClipSynth::render(c.clip, kRate);
        // Stops the test on a wrong length, since front() and back() below need at least one
        // sample.
        ASSERT_EQ(s.size(), static_cast<size_t>(std::llround(c.clip.duration * kRate)));
        EXPECT_GT(peak(s), 0.1f) << "audible";
        EXPECT_LE(peak(s), 1.0f);
        EXPECT_EQ(s, ClipSynth::render(c.clip, kRate)) << "the same recipe, the same sound";
        if (c.loops) {
            // The loop's end runs on into its start without a jump.
            EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);
        } else {
            // A one-shot has silence on both sides, so its edges must be near zero themselves; a
            // loop's edges need only be near each other.
            EXPECT_LT(std::fabs(s.front()), 0.02f) << "a one-shot starts without a click";
            EXPECT_LT(std::fabs(s.back()), 0.02f) << "and ends without one";
        }
    }
}

TEST(ClipSynth, AnAbsurdRecipeIsCutShortInsteadOfFillingMemory) {
    auto s = ClipSynth::render({"typo", AudioClipKind::Tone, 440, 1e9f}, kRate);
    EXPECT_EQ(s.size(), static_cast<size_t>(ClipSynth::kMaxSeconds * kRate));
    EXPECT_TRUE(ClipSynth::render({"none", AudioClipKind::Tone, 440, 0}, kRate).empty());
}

// A piece of a clip is exactly the same stretch of the whole clip, at the
// start, across note boundaries, into the fade at the end and past it.
TEST(ClipSynth, APieceIsThatStretchOfTheWholeClip) {
    for (const AudioClip& clip :
         {AudioClip{"music", AudioClipKind::MusicLoop, 220, 8.0f},
          AudioClip{"odd", AudioClipKind::MusicLoop, 311, 5.3f}, AudioClip{"tone", AudioClipKind::Tone, 440, 0.5f}}) {
        SCOPED_TRACE(clip.name);
        const std::vector<float> whole = ClipSynth::render(clip, kRate);
        ASSERT_EQ(ClipSynth::length(clip, kRate), whole.size());
        // The half-second tone ends before the offset of nearly two seconds, so there the whole
        // piece must be zeros.
        for (size_t first :
             {size_t{0}, size_t{1}, size_t{kRate / 3}, size_t{kRate * 2 - 7}, whole.size() - 1000, whole.size() - 1}) {
            const size_t count = 5000;
            const std::vector<float> piece = ClipSynth::renderRange(clip, kRate, first, count);
            ASSERT_EQ(piece.size(), count);
            for (size_t i = 0; i < count; ++i) {
                // From 1000 samples before the end, a piece of 5000 holds 1000 samples of the clip
                // and then 4000 zeros.
                const float want = first + i < whole.size() ? whole[first + i] : 0.0f;
                ASSERT_EQ(piece[i], want) << "sample " << first + i;
            }
        }
        EXPECT_EQ(ClipSynth::renderRange(clip, kRate, whole.size() + 10, 4), std::vector<float>(4, 0.0f));
    }
}

struct MixerTest : ::testing::Test {
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }
    // Makes a new object on each call. The component lives in the world, so the reference must not
    // be used once its object is destroyed.
    AudioSource& source(const std::string& clip) {
        auto& s = world.createObject("speaker").addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    // One frame of the game and the mixer's next 1/60 s of sound.
    std::vector<float> frame() {
        world.tick(1.0 / 60);
        mixer.update(world);
        // Two floats for each stereo frame: a rate of 48000 would give 1600 floats for 800 frames.
        std::vector<float> out(2 * kRate / 60);
        mixer.mix(out.data(), kRate / 60);
        return out;
    }
    World world;
    // Declared after the world, so it is destroyed first, while the world it was updated from
    // still exists.
    AudioMixer mixer{false};
};

TEST_F(MixerTest, PlaysWhatTheSourcesSayAtTheirVolume) {
    AudioClip::define({"TestTone", AudioClipKind::Tone, 440, 0.5f});
    AudioSource& s = source("TestTone");
    EXPECT_EQ(peak(frame()), 0) << "nothing plays yet";
    s.play();
    float loud = peak(frame());
    EXPECT_GT(loud, 0.2f);
    s.setVolume(0.25f);
    // A 440 Hz tone makes about seven cycles in 1/60 s, so a frame's peak shows the level and
    // hardly depends on where the frame starts.
    EXPECT_NEAR(peak(frame()), loud * 0.25f, 0.05f);
    // Only a few frames of the half-second clip have gone by, so the silence here comes from the
    // mute and not from the clip's end.
    s.mute = true;
    EXPECT_EQ(peak(frame()), 0) << "muted";
    s.mute = false;
    s.stop();
    EXPECT_EQ(peak(frame()), 0) << "stopped";
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(MixerTest, AOneShotEndsOnceAndALoopGoesOn) {
    AudioClip::define({"TestBlip", AudioClipKind::Tone, 600, 0.05f});
    AudioClip::define({"TestHum", AudioClipKind::Engine, 60, 0.05f});
    AudioSource& blip = source("TestBlip");
    AudioSource& hum = source("TestHum");
    hum.loop = true;
    blip.play();
    // The blip lasts three frames (0.05 s at 60 a second), so four frames carry it past its end.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_FALSE(blip.isPlaying());
    EXPECT_EQ(peak(frame()), 0) << "a finished one-shot is not heard again";
    hum.play();
    // Ten frames are about 0.17 s, more than three turns of the 0.05 s loop.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(peak(frame()), 0.1f) << "a loop plays past its length";
    EXPECT_EQ(mixer.cachedClips(), 2u) << "each clip is made once";
}

// The music plays from pieces made as it goes: what is heard is the whole
// clip's sound, round the loop and on, while only a few seconds are held.
TEST_F(MixerTest, MusicIsMadeAPieceAtATimeAndSoundsTheSame) {
    const AudioClip music{"TestMusic", AudioClipKind::MusicLoop, 220, 6.0f};
    AudioClip::define(music);
    // The bound on held samples below means something only if this clip is really played in
    // pieces.
    ASSERT_TRUE(ClipSynth::streamed(music));
    const std::vector<float> whole = ClipSynth::render(music, kRate);
    AudioSource& s = source("TestMusic");
    s.loop = true;
    s.play();
    // Eight seconds: past the loop's end and round again. The play starts
    // where the source's clock stands at the first update.
    world.tick(1.0 / 60);
    mixer.update(world);
    // Read once after the first update and then advanced by one per sample. It stays fractional,
    // so the expected sound has to be interpolated.
    double pos = static_cast<double>(s.time()) * kRate;
    size_t most = 0;
    for (int f = 0; f < 8 * 60; ++f) {
        std::vector<float> out(2 * kRate / 60);
        mixer.mix(out.data(), kRate / 60);
        const float gain = s.effectiveVolume() * AudioMixer::kMasterVolume;
        for (size_t i = 0; i < out.size() / 2; ++i, pos += 1) {
            pos = std::fmod(pos, static_cast<double>(whole.size()));
            // The neighbour of the last sample is the first: half a sample before the end, the two
            // are averaged.
            const size_t a = static_cast<size_t>(pos), b = (a + 1) % whole.size();
            const float t = static_cast<float>(pos - static_cast<double>(a));
            float want = (whole[a] + (whole[b] - whole[a]) * t) * gain;
            // Loud samples are bent by tanh: 0.95 becomes about 0.74, while 0.9 passes unchanged.
            if (std::fabs(want) > 0.9f) want = std::tanh(want);
            ASSERT_EQ(out[2 * i], want) << "sample " << a;
            ASSERT_EQ(out[2 * i + 1], want);
        }
        most = std::max(most, mixer.streamedSamplesHeld());
        world.tick(1.0 / 60);
        mixer.update(world);
    }
    EXPECT_LE(most, (AudioMixer::kStreamAhead + 1) * AudioMixer::kStreamPiece) << "only the pieces near the play";
    // Without this, the upper bound would also hold if nothing had been streamed.
    EXPECT_GT(most, 0u);
    s.stop();
    frame();
    frame();
    EXPECT_EQ(mixer.streamedSamplesHeld(), 0u) << "nothing held once the music stops";
}

TEST_F(MixerTest, SourcesThatGoAwayFallSilent) {
    // Five seconds outlast the few frames below, so the clip cannot fall silent by ending.
    AudioClip::define({"TestLong", AudioClipKind::Tone, 300, 5});
    AudioSource& s = source("TestLong");
    s.play();
    ASSERT_GT(peak(frame()), 0.1f);
    s.gameObject().setActive(false);
    EXPECT_EQ(peak(frame()), 0);
    // The source goes with its object, so s is not touched after this.
    world.destroy(s.gameObject());
    EXPECT_EQ(peak(frame()), 0);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
}  // namespace hl
