#pragma once

namespace hl {

// How a keyed timer behaves once it has fired.
enum class ETimerType {
    OneShot = 0,   // fires once, then goes
    Repeated = 1,  // fires every period until deleted
};

}  // namespace hl
