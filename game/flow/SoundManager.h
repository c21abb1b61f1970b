#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class AudioSource;

// The horn and the background music of a truck (or of a scene without one);
// their volumes follow the settings sliders.
class SoundManager : public Behaviour {
public:
    Ref<AudioSource> Horn;
    Ref<AudioSource> BGMusic;

    void PlayHorn();
    void PlayMusic();

    static void reflect(TypeBuilder<SoundManager>& t);

protected:
    void onFrame() override { applyVolumes(); }
    void onFixedStep() override { applyVolumes(); }

private:
    void applyVolumes();
};

}  // namespace hl
