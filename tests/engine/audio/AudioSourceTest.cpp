/*
 * Checks when a sound starts, how its position moves and when it ends, by asking the source itself
 * rather than by recording any output. The fixture gives each test a fresh world, while the clips
 * live in a table that is shared by the whole process and outlasts the worlds. The usual path is
 * to make a source with a clip name, call play and then run the world for some seconds, because
 * the tests move a position by ticking the world. The last test works on the clip table alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct AudioFixture : ::testing::Test {
    static void SetUpTestSuite() {
        AudioClip::define({"test.beep", AudioClipKind::Tone, 880, 0.5f});
        AudioClip::define({"test.music", AudioClipKind::MusicLoop, 220, 2.0f});
    }
    // Some tests provoke log lines on purpose, so the echo is silenced; the lines are still kept
    // and can be searched.
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }
    // Rounds to the nearest whole number of frames, so floating-point error cannot drop one: 0.25
    // s gives 15 ticks and 0.05 s gives 3.
    void run(double seconds) {
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) world.tick(kFrame);
    }
    AudioSource& source(const std::string& clip, const std::string& name = "speaker") {
        AudioSource& s = world.createObject(name).addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    World world;
};

// The runs add up to 15 + 12 + 3 = 30 frames. After 27 of them, 0.45 s, the clip is still going;
// the last three bring it to 0.5 s, where it ends and its position returns to 0.
TEST_F(AudioFixture, AOneShotPlaysForItsClipsDurationThenStops) {
    AudioSource& horn = source("test.beep");
    EXPECT_FALSE(horn.isPlaying());
    horn.play();
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_EQ(horn.time(), 0);
    run(0.25);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_NEAR(horn.time(), 0.25, 1e-3);
    run(0.2);
    EXPECT_TRUE(horn.isPlaying());
    run(0.05);
    EXPECT_FALSE(horn.isPlaying()) << "0.5 s of 60 frames a second ends a 0.5 s clip";
    EXPECT_EQ(horn.time(), 0);
}

TEST_F(AudioFixture, PlayRestartsAndStopEnds) {
    AudioSource& horn = source("test.beep");
    horn.play();
    run(0.3);
    uint64_t serial = horn.playSerial();
    horn.play();
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_EQ(horn.time(), 0) << "play starts from the start";
    EXPECT_EQ(horn.playSerial(), serial + 1);
    // By the end of this run 0.6 s have passed since the first play, more than the 0.5 s clip, so
    // the source still plays just because the position went back to 0.
    run(0.3);
    EXPECT_TRUE(horn.isPlaying()) << "the restart plays the whole clip again";
    horn.stop();
    EXPECT_FALSE(horn.isPlaying());
    run(0.1);
    EXPECT_FALSE(horn.isPlaying());
    // The operations reach scene buttons by name.
    Registry::call(horn, "Play");
    EXPECT_TRUE(horn.isPlaying());
    Registry::call(horn, "Stop");
    EXPECT_FALSE(horn.isPlaying());
}

TEST_F(AudioFixture, PositionRunsInUnscaledTimeAtTheSourcesPitch) {
    struct Case {
        float timeScale, pitch;
        double endsAfter;
    };
    // Pitch sets how fast the clip is used up: 0.5 s at pitch 2 ends after 0.25 s, at pitch 0.5
    // after 1 s. The time scale changes nothing, not even at 0.
    const Case cases[] = {{1, 1, 0.5}, {0, 1, 0.5}, {0.25f, 1, 0.5}, {1, 2, 0.25}, {1, 0.5f, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", pitch " << c.pitch);
        world.setTimeScale(c.timeScale);
        AudioSource& s = source("test.beep");
        s.setPitch(c.pitch);
        s.play();
        // Two frames short of the end, then those two, which pins the end down: at pitch 1 that is
        // frame 28 still playing and frame 30 done.
        run(c.endsAfter - 2 * kFrame);
        EXPECT_TRUE(s.isPlaying());
        run(2 * kFrame);
        EXPECT_FALSE(s.isPlaying());
        world.destroyImmediate(s.gameObject());
    }
}

TEST_F(AudioFixture, ALoopWrapsAndKeepsPlaying) {
    AudioSource& music = source("test.music");
    music.loop = true;
    music.play();
    run(5.0);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 1.0, 1e-2) << "5 s into a 2 s loop is 1 s into its third pass";
    // Turning looping off lets the current pass finish.
    music.loop = false;
    // From 1.0 s, 0.9 s more reaches 1.9 s, still inside the 2 s pass; the next 0.2 s crosses its
    // end.
    run(0.9);
    EXPECT_TRUE(music.isPlaying());
    run(0.2);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioFixture, PlayOnEnablePlaysEachTimeTheSourceBecomesLive) {
    GameObject& truck = world.createObject("truck");
    AudioSource& music = world.createObject("music", &truck).addComponent<AudioSource>();
    music.clip = "test.music";
    music.loop = true;
    EXPECT_FALSE(music.isPlaying()) << "not asked to play by itself";
    // Switched off first, so that the next enable is the moment the source goes live with the flag
    // set.
    music.setEnabled(false);
    music.playOnEnable = true;
    music.setEnabled(true);
    EXPECT_TRUE(music.isPlaying());
    run(0.5);
    truck.setActive(false);
    EXPECT_FALSE(music.isPlaying()) << "a source that stops being live stops";
    truck.setActive(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.time(), 0) << "and plays from the start when it is live again";

    // Added to an active object with the flag already set (as a scene file sets it).
    GameObject& carrier = world.createObject("carrier");
    carrier.setActive(false);
    AudioSource& s = carrier.addComponent<AudioSource>();
    s.clip = "test.music";
    s.playOnEnable = true;
    carrier.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioFixture, VolumeAndPitchStayInRange) {
    // One input goes to both setters, with separate answers. An input of 2 is cut to volume 1 but
    // kept as pitch 2, and NaN becomes volume 0 and pitch 1.
    struct Case {
        float in, volume, pitch;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f}, {0, 0, AudioSource::kMinPitch},   {1, 1, 1},   {-1, 0, AudioSource::kMinPitch},
        {2, 1, 2},          {100, 1, AudioSource::kMaxPitch}, {NAN, 0, 1},
    };
    AudioSource& s = source("test.beep");
    struct NoRefs : RefCodec {
        Object* resolve(const json&) override { throw FieldError("no references"); }
        json encode(const Object*) override { return nullptr; }
    } refs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        s.setVolume(c.in);
        EXPECT_EQ(s.volume(), c.volume);
        s.setPitch(c.in);
        EXPECT_EQ(s.pitch(), c.pitch);
        // JSON has no NaN, so a scene file could not carry that row.
        if (!std::isnan(c.in)) {
            Registry::setField(s, "volume", c.in, refs);  // a scene file goes through the same clamp
            EXPECT_EQ(s.volume(), c.volume);
        }
    }
    s.setVolume(0.7f);
    s.mute = true;
    s.play();
    EXPECT_TRUE(s.isPlaying()) << "a muted source plays on";
    EXPECT_EQ(s.effectiveVolume(), 0);
    s.mute = false;
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.7f);
}

TEST_F(AudioFixture, WhatCannotPlayIsLoggedAndStaysSilent) {
    AudioSource& unknown = source("no.such.clip");
    size_t mark = Log::mark();
    unknown.play();
    EXPECT_FALSE(unknown.isPlaying());
    EXPECT_TRUE(Log::containsSince(mark, "no audio clip named \"no.such.clip\""));

    AudioSource& off = source("test.beep");
    off.setEnabled(false);
    mark = Log::mark();
    off.play();
    EXPECT_FALSE(off.isPlaying());
    EXPECT_TRUE(Log::containsSince(mark, "cannot play"));

    AudioSource& empty = source("");
    // A new mark for each part: the unknown clip's message, logged above, contains the word audio
    // and would be found from the first mark.
    mark = Log::mark();
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_FALSE(Log::containsSince(mark, "audio")) << "a source without a clip is silent, not a fault";
}

TEST_F(AudioFixture, TheClipPlaysAsItWasWhenStarted) {
    AudioClip::define({"test.changing", AudioClipKind::Horn, 300, 1.0f});
    AudioSource& s = source("test.changing");
    s.play();
    AudioClip::define({"test.changing", AudioClipKind::Horn, 300, 0.1f});
    // Half a second is far beyond the new 0.1 s but within the 1 s in force when play was called,
    // so play must have fixed the definition.
    run(0.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playingClip().duration, 1.0f);
    s.play();
    run(0.2);
    EXPECT_FALSE(s.isPlaying()) << "the new definition applies from the next play";
}

TEST_F(AudioFixture, TheSystemListsLiveSourcesAndAKeptSourcePlaysAcrossALoad) {
    // Builders are numbered in the order they are added: startup is scene 0 and home is scene 1.
    world.sceneList().addBuilder(
        "startup", [](World& w) { w.createObject("horn").addComponent<AudioSource>().clip = "test.beep"; });
    world.sceneList().addBuilder("home", [](World& w) {
        AudioSource& s = w.createObject("engine").addComponent<AudioSource>();
        s.clip = "test.beep";
        s.setEnabled(false);
    });
    world.loadSceneNow(0);
    GameObject& carrier = world.createObject("AdAndMusic");
    world.keepAcrossLoads(carrier);
    AudioSource& music = carrier.addComponent<AudioSource>();
    music.clip = "test.music";
    music.loop = true;
    music.play();
    auto& audio = world.system<AudioSystem>();
    EXPECT_EQ(audio.sources().size(), 2u);

    run(0.5);
    world.loadScene(1);
    world.tick(kFrame);
    ASSERT_EQ(audio.sources().size(), 1u) << "the old scene's sources are gone and disabled ones are not listed";
    EXPECT_EQ(audio.sources()[0], &music);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.5 + kFrame, 1e-3) << "the music went on without restarting";
    auto progress = world.loadSceneAsync(0);
    run(1.0);
    EXPECT_TRUE(progress->isDone);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 1.5 + kFrame, 1e-2);
}

TEST(AudioClipTest, DefinitionsAreCheckedAndFoundByName) {
    struct Bad {
        AudioClip clip;
        const char* says;
    };
    // NaN has a row of its own because it is neither below nor equal to 0, so a plain test against
    // 0 would let it through.
    const Bad bad[] = {
        {{"", AudioClipKind::Tone, 440, 1}, "needs a name"},
        {{"test.silent", AudioClipKind::Tone, 440, 0}, "duration"},
        {{"test.backwards", AudioClipKind::Tone, 440, -1}, "duration"},
        {{"test.nan", AudioClipKind::Tone, 440, NAN}, "duration"},
        {{"test.endless", AudioClipKind::Tone, 440, INFINITY}, "duration"},
        {{"test.flat", AudioClipKind::Noise, 0, 1}, "frequency"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.clip.name);
        try {
            AudioClip::define(b.clip);
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
        // A refused clip must leave nothing in the table.
        if (!b.clip.name.empty()) {
            EXPECT_EQ(AudioClip::find(b.clip.name), nullptr);
        }
    }
    for (const char* builtIn : {"Horn", "Engine", "IndicatorTick", "UiClick", "BackgroundMusic"})
        EXPECT_NE(AudioClip::find(builtIn), nullptr) << builtIn;
    const AudioClip* music = AudioClip::find("BackgroundMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->kind, AudioClipKind::MusicLoop);
}

}  // namespace
}  // namespace hl
