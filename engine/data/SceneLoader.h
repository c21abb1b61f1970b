#pragma once
#include <string>

#include "engine/core/SceneList.h"

namespace hl {

// Reads scene files. A scene file is JSON:
//
//   {"objects": [{"id": "truck", "name": "Truck", "tag": "Player", "layer": 0,
//                 "active": true, "parent": "someId", "template": false,
//                 "transform": {"position": [x, y, z], "rotation": [ex, ey, ez],
//                               "scale": [x, y, z]},
//                 "components": [{"type": "TypeName", "id": "optional",
//                                 "enabled": true, "fields": {"Field": value}}],
//                 "children": [ ...objects hung under this one... ]}]}
//
// Rotations are Euler angles in degrees; poses are relative to the parent.
// References to objects and components are their ids (strings). Objects
// marked "template" are built and kept inactive for the game to clone.
//
// Everything is built outside any world and every field is set before the
// returned step hands the objects over, so a bad file changes nothing and
// onCreate already sees the scene's values. A fault is one ConfigError whose
// message names the file, the object (id and name), the component and the
// field.
//
// Nesting is bounded, so no file can run the loader (or anything that later
// copies a value) out of stack: objects nest at most kMaxChildDepth levels
// under "children", a field's value at most kMaxValueDepth levels, and the
// file as a whole at most kMaxFileDepth (measured before it is parsed).
class SceneLoader {
public:
    static constexpr size_t kMaxChildDepth = 64;
    static constexpr size_t kMaxValueDepth = 32;
    // {"objects": [{ ... "children": [{ ... "components": [{"fields": {"f": value
    static constexpr size_t kMaxFileDepth = 3 + 2 * kMaxChildDepth + 3 + kMaxValueDepth;

    static SceneList::Commit loadFile(const std::string& path);
    // The same from text; `fileName` is only used in messages.
    static SceneList::Commit loadText(const std::string& text, const std::string& fileName);

    // Said with an unknown type: where the types a scene may name are
    // registered. The layer that registers them tells the loader.
    static void setTypeRegistrationHint(std::string hint);
    static const std::string& typeRegistrationHint();
};

// Makes scene-list entries that name files load through SceneLoader.
void installSceneLoader();

}  // namespace hl
