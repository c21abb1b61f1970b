#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Keeps its object tree alive across scene loads; nothing else.
class Test : public Behaviour {
public:
    static void reflect(TypeBuilder<Test>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
