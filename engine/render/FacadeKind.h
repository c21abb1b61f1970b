#pragma once

namespace hl {

// The kinds of building front the app can draw on a static box (the
// MeshRenderer's `facade` field). The box's local +z face is its front, the
// one turned to the street: that is where the door goes.
enum class FacadeKind : int {
    Plain = 0,
    Flats = 1,      // rows of windows, a door in the middle
    Shop = 2,       // a shop window and fascia below, flats above
    House = 3,      // two floors, a few wide windows, a front door
    Warehouse = 4,  // a roller door and a high strip of small windows
    Office = 5,     // glass bands floor by floor
    Barn = 6,       // a big double door, a hay loft hatch
    Terrace = 7,    // narrow houses in a row: door and a window each floor
};

constexpr int kFacadeKindCount = 8;

}  // namespace hl
