#pragma once
#include <vector>

#include "engine/core/WorldSystem.h"

namespace hl {

class AudioSource;
class World;

// The live audio sources of a world, for the app's mixer. At the start of
// each frame it moves every playing source on by the frame's unscaled time.
// The mixer runs on its own thread in the app: it copies what it needs from
// here on the main thread, once a frame, and never reads the sources later.
class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(World& world);

    const std::vector<AudioSource*>& sources() const { return sources_; }

    void beginFrame() override;

    // Called by the sources.
    void add(AudioSource& s);
    void remove(AudioSource& s);

private:
    World& world_;
    std::vector<AudioSource*> sources_;
};

}  // namespace hl
