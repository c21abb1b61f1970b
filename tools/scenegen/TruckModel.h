#pragma once
#include <string>

#include "tools/scenegen/SceneDoc.h"

namespace hl {

// The four player trucks, built from simple shapes: chassis, cab, wheels,
// lamps, mirror and driver, with the cab-interior, cockpit and wheel camera
// points. In the play scene a truck drives (vehicle controller, the game's
// truck-side behaviours, the trailer it tows in three variants); in the
// menus it is the same model on the showroom turntable.
class TruckModel {
public:
    static constexpr int kTrucks = 4;

    // Adds truck `index` as "playerTruck<index>" under `parent` (may be
    // empty), at `position` with `yaw` degrees.
    static void addDriving(SceneDoc& doc, int index, const std::string& parent);
    static void addShowroom(SceneDoc& doc, int index, const std::string& parent);

    // How truck `index`'s cab is built: "heavy", "long-nose", "flat" or
    // "compact".
    static const char* cabKind(int index);

    // The trailer variants: 0 the long flatbed with its load, 1 the box, 2
    // the tank.
    // Adds them under `parent` as parent+"Variant0".."Variant2" and returns
    // nothing; the ids of their long and small parts follow the same names.
    // A hitched trailer's looks also carry their axles and solid shape.
    static void addTrailerVariants(SceneDoc& doc, const std::string& parent, bool hitched);
    // Where the long trailer's box is centred along the trailer's frame
    // (whose origin is under the kingpin).
    static double trailerMiddle();

private:
    static void addBody(SceneDoc& doc, const std::string& id, int index);
};

}  // namespace hl
