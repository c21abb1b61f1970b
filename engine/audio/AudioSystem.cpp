#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace hl {

AudioSystem::AudioSystem(World& world) : world_(world) {}

void AudioSystem::beginFrame() {
    // The time since the last frame is the time the sounds played for.
    float dt = world_.unscaledDeltaTime();
    for (AudioSource* s : sources_) s->advance(dt);
}

void AudioSystem::add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) { std::erase(sources_, &s); }

}  // namespace hl
