#include "engine/data/EngineTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"

namespace hl {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::get();
    r.addComponent<Component>("Component");
    r.addComponent<Behaviour, Component>("Behaviour");
    r.record<ButtonBinding>("ButtonBinding");
    r.component<Button, Behaviour>("Button");
    r.component<Camera, Component>("Camera");
    r.component<MeshRenderer, Component>("MeshRenderer");
    r.component<Light, Component>("Light");
    r.record<AudioClip>("AudioClip");
    r.component<AudioSource, Component>("AudioSource");
}

}  // namespace hl
