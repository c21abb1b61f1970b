#pragma once
#include <string>
#include <vector>

#include "tools/scenegen/JobCatalogue.h"

namespace hl {

class WorldLayout;

// The game's scenes, written from code so the hundreds of references
// between their objects stay consistent: the start-up scene, the home
// scene (truck showroom), the garage scene (menu hub) and the play scene
// (the world of the four cities with the trucks, the HUD and the job
// catalogue). The scene list has the play scene twice, at positions 3 and
// 4, the ones the game's scene changes name.
class GameScenes {
public:
    struct File {
        std::string name;  // relative to the content folder
        std::string text;
    };

    explicit GameScenes(const WorldLayout& world);

    // Every file: the scene list and the scene files.
    std::vector<File> files() const;

    const JobCatalogue& catalogue() const { return catalogue_; }

    std::string startup() const;
    std::string menu(bool home) const;
    std::string play() const;

    // Where the job catalogue's distances and limits are measured from.
    static JobCatalogue::Places placesOf(const WorldLayout& world);

private:
    const WorldLayout& world_;
    JobCatalogue catalogue_;
};

}  // namespace hl
