#include <gtest/gtest.h>

#include <cmath>

#include "app/window/AudioMixer.h"
#include "app/window/ClipSynth.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;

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
        {{"tone", AudioClipKind::Tone, 440, 0.5f}, false},
        {{"gravel", AudioClipKind::Noise, 900, 0.7f}, false},
        {{"engine", AudioClipKind::Engine, 55, 1.0f}, true},
        {{"horn", AudioClipKind::Horn, 370, 0.8f}, false},
        {{"tick", AudioClipKind::Click, 1800, 0.04f}, false},
        {{"music", AudioClipKind::MusicLoop, 220, 8.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        auto s = ClipSynth::render(c.clip, kRate);
        ASSERT_EQ(s.size(), static_cast<size_t>(std::llround(c.clip.duration * kRate)));
        EXPECT_GT(peak(s), 0.1f) << "audible";
        EXPECT_LE(peak(s), 1.0f);
        EXPECT_EQ(s, ClipSynth::render(c.clip, kRate)) << "the same recipe, the same sound";
        if (c.loops) {
            // The loop's end runs on into its start without a jump.
            EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);
        } else {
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

struct MixerTest : ::testing::Test {
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }
    AudioSource& source(const std::string& clip) {
        auto& s = world.createObject("speaker").addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    // One frame of the game and the mixer's next 1/60 s of sound.
    std::vector<float> frame() {
        world.tick(1.0 / 60);
        mixer.update(world);
        std::vector<float> out(2 * kRate / 60);
        mixer.mix(out.data(), kRate / 60);
        return out;
    }
    World world;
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
    EXPECT_NEAR(peak(frame()), loud * 0.25f, 0.05f);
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
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_FALSE(blip.isPlaying());
    EXPECT_EQ(peak(frame()), 0) << "a finished one-shot is not heard again";
    hum.play();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(peak(frame()), 0.1f) << "a loop plays past its length";
    EXPECT_EQ(mixer.cachedClips(), 2u) << "each clip is made once";
}

TEST_F(MixerTest, SourcesThatGoAwayFallSilent) {
    AudioClip::define({"TestLong", AudioClipKind::Tone, 300, 5});
    AudioSource& s = source("TestLong");
    s.play();
    ASSERT_GT(peak(frame()), 0.1f);
    s.gameObject().setActive(false);
    EXPECT_EQ(peak(frame()), 0);
    world.destroy(s.gameObject());
    EXPECT_EQ(peak(frame()), 0);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
}  // namespace hl
