#pragma once
// Small helpers shared by the game manager's source files (PlayManager*.cpp).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hl::playmanager {

inline void debugLog(bool on, const std::string& line, const Object* context = nullptr) {
    if (on) Log::write(line, context);
}
inline void setPose(GameObject& o, const GameObject& from) {
    o.transform().setPositionAndRotation(from.transform().position(), from.transform().rotation());
}
template <class T>
T* componentOn(GameObject& o) {
    return o.getComponentInChildren<T>(true);
}

}  // namespace hl::playmanager
