/*
 * Copies the settings sliders of the PlayManager onto the horn and the music every frame and
 * physics step, and registers the horn and music actions by name.
 */
#include "game/flow/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"

namespace hl {

// An unset slider reads as 0 through scene::value and so mutes its source.
void SoundManager::applyVolumes() {
    PlayManager* pm = PlayManager::instance.get();
    if (!pm) return;
    if (AudioSource* h = Horn.get()) h->setVolume(scene::value(pm->EffectSlider));
    if (AudioSource* m = BGMusic.get()) m->setVolume(scene::value(pm->MusicSlider));
}

void SoundManager::PlayHorn() { Horn->play(); }

void SoundManager::PlayMusic() { BGMusic->playOnEnable = !BGMusic->playOnEnable; }

void SoundManager::reflect(TypeBuilder<SoundManager>& t) {
    t.field("Horn", &SoundManager::Horn);
    t.field("BGMusic", &SoundManager::BGMusic);
    t.method("PlayHorn", &SoundManager::PlayHorn);
    t.method("PlayMusic", &SoundManager::PlayMusic);
}

}  // namespace hl
