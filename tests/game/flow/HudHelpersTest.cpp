// The small behaviours around the HUD: steering-mode choice and pause hooks,
// volumes and the horn, the minimap camera, the scene hook of the service
// layer.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Gui.h"
#include "game/flow/GameScene.h"
#include "game/flow/MiniMapManager.h"
#include "services/PlatformServices.h"

namespace hl::test {
namespace {

// A play scene with both steering pictures wired into its UI before the first frame. The two
// pointers refer to components living in the scene's world, so they are good only as long as this
// object.
struct Choice {
    PlayScene s;
    Image* wheel = nullptr;
    Image* buttons = nullptr;
    Choice() {
        GameObject& w = s.world.createObject("WheelChoice");
        wheel = &w.addComponent<Image>();
        GameObject& b = s.world.createObject("ButtonChoice");
        buttons = &b.addComponent<Image>();
        s.ui->_steeringButtons = &w;
        s.ui->_buttonsCOntrols = &b;
        // The order counts: wheel off, wheel on, buttons off, buttons on. SteeringSelect takes the
        // second for the wheel and the third for the buttons.
        s.ui->_swipeInages = {"wheelOff", "wheelOn", "buttonsOff", "buttonsOn"};
        s.frame();
    }
};

TEST(SteeringMode, ChoiceIsStoredWithItsPictures) {
    Choice c;
    c.s.ui->SteeringSelect();
    // The fallback of -1 keeps a missing key from passing as either choice, above all as the 0
    // that stands for buttons.
    EXPECT_EQ(Prefs::getInt("con", -1), 1);
    EXPECT_EQ(c.wheel->sprite, "wheelOn");
    EXPECT_EQ(c.buttons->sprite, "buttonsOff");
    c.s.ui->ButtonControl();
    EXPECT_EQ(Prefs::getInt("con", -1), 0);
    EXPECT_EQ(c.wheel->sprite, "wheelOff");
    EXPECT_EQ(c.buttons->sprite, "buttonsOn");
}

TEST(SteeringMode, StoredChoiceAppliesUntilTheNextPhysicsStep) {
    struct Case {
        int con;
        bool wheel;
    } cases[] = {{1, true}, {0, false}, {7, false}};  // no choice the game saves: read as absent, buttons
    for (const auto& k : cases) {
        Choice c;
        c.s.controller().steeringWheelControl = true;
        // Written after the scene is built, because a scene made with the default options starts
        // on a fresh store.
        Prefs::setInt("con", k.con);
        c.s.ui->PausePannel();
        EXPECT_FALSE(c.s.controller().steeringWheelControl);
        EXPECT_FALSE(Gui::enabled());
        // Pausing has just cleared this. Setting it again shows that continuing writes false for
        // the button cases instead of leaving the flag alone.
        c.s.controller().steeringWheelControl = true;
        c.s.ui->ContinuePauseButton();
        EXPECT_TRUE(Gui::enabled());
        EXPECT_EQ(c.s.controller().steeringWheelControl, k.wheel) << k.con;
        // In the play scene the monitor step has the last word.
        c.s.frame();
        EXPECT_FALSE(c.s.controller().steeringWheelControl) << "button steering was chosen on the control page";
    }
}

// The two sliders get different values, so volumes wired to the wrong source would show.
TEST(SoundManager, VolumesFollowTheSlidersAndTheHornPlaysFromItsStart) {
    PlayScene s;
    GameObject& truck = *s.trucks[3];
    auto& sound = truck.addComponent<SoundManager>();
    AudioClip horn;
    horn.name = "horn";
    // The source names its clip by text, so the clip has to be registered under "horn" before
    // HornPlay can start it.
    AudioClip::define(horn);
    sound.Horn = &s.world.createObject("Horn", &truck).addComponent<AudioSource>();
    sound.Horn->clip = "horn";
    sound.BGMusic = &s.world.createObject("Music", &truck).addComponent<AudioSource>();
    s.frame();
    s.slider("EffectSlider").setValue(0.25f);
    s.slider("MusicSlider").setValue(0.75f);
    // The slider values reach the sources in a frame, not in setValue.
    s.frame();
    EXPECT_FLOAT_EQ(sound.Horn->volume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.BGMusic->volume(), 0.75f);
    s.pm->HornPlay();
    EXPECT_TRUE(sound.Horn->isPlaying());
    // Moves the playback on, so the zero below can only come from a restart.
    s.run(0.5f);
    s.pm->HornPlay();  // again from the start
    EXPECT_FLOAT_EQ(sound.Horn->time(), 0);
    // PlayMusic flips this flag, so the test compares with the earlier state and assumes no
    // starting value.
    const bool before = sound.BGMusic->playOnEnable;
    sound.PlayMusic();
    EXPECT_NE(sound.BGMusic->playOnEnable, before);
}

// The scene's truck carries no SoundManager of its own, which is why the volume test adds one.
TEST(SoundManager, HornWithoutASoundManagerIsAConfigurationFault) {
    PlayScene s;
    s.frame();
    EXPECT_THROW(s.pm->HornPlay(), ConfigError);
}

TEST(MiniMapManager, TheMapCameraRidesOnTheTruck) {
    PlayScene s;
    GameObject& cam = s.world.createObject("MapCamera");
    // The manager finds its camera by this tag during the frame below, so the tag must be set
    // first.
    cam.tag = "miniMapCamera";
    auto& mm = s.world.createObject("MiniMapManager").addComponent<MiniMapManager>();
    s.frame();
    EXPECT_EQ(mm._mapCamera.get(), &cam);
    mm.SetCameraChild();
    // As a child of the contact object the camera moves along with it, with no copying of
    // positions.
    EXPECT_EQ(cam.parent(), &s.contact());
}

TEST(GameScene, ClearsTheServiceLayersPanelAndLogCanvas) {
    PlayScene s;
    PlatformServices& ps = PlatformServices::current();
    // Both are switched on first, so finding them off after the frame shows that GameScene cleared
    // them.
    ps.showLoadingPanel();
    ps.setLogCanvas(true);
    s.world.createObject("Scene").addComponent<GameScene>();
    s.frame();
    EXPECT_FALSE(ps.loadingPanelShown());
    EXPECT_FALSE(ps.logCanvasOn());
}

}  // namespace
}  // namespace hl::test
