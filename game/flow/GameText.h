#pragma once
#include <string>

namespace hl {

// The number-to-text rules the HUD and the panels share, kept in one place so
// every display rounds and prints the same way.
class GameText {
public:
    // Shortest decimal text that reads back as the same float: 1500 -> "1500",
    // 12.5 -> "12.5", 0.1f -> "0.1". Never an exponent; minus zero prints "0".
    static std::string general(float value);
    // Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static double roundHalfEven(double value);
    // roundHalfEven printed as a whole number ("2", "-3").
    static std::string whole(double value);
    // The distance line of the HUD for a straight-line distance in world
    // units: 250 units make one kilometre, so below that a unit is 4 m.
    static std::string distance(float units);
    // The mission clock face: "MM : SS" from the remaining minutes and
    // seconds, choosing the zero padding by the unrounded values.
    static std::string clock(float minutes, float seconds);
};

}  // namespace hl
