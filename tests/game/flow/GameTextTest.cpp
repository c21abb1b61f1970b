/*
 * Checks how numbers become the text the player reads: plain decimals, whole numbers, distances
 * and clock faces. Each test walks a table of inputs and expected results, with rows placed at the
 * edges where rounding or a change of unit could go wrong. Halves going to the even neighbour is
 * the rule behind the whole numbers and the kilometres, and roundHalfEven is also tested alone.
 * That test changes the floating-point rounding mode and has to put it back for whatever runs
 * after it.
 */
#include "game/flow/GameText.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace hl {
namespace {

// 0.1f has to print as 0.1, not as the longer decimal the float really holds. Large values get no
// exponent, and negative zero loses its sign.
TEST(GameText, GeneralFormPrintsTheShortestExactDecimal) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1500, "1500"}, {12.5f, "12.5"},          {0.1f, "0.1"},   {-500, "-500"}, {0, "0"},
                 {-0.0f, "0"},   {100000000, "100000000"}, {2.25f, "2.25"}, {90.7f, "90.7"}};
    for (const auto& c : cases) EXPECT_EQ(GameText::general(c.value), c.text) << c.value;
}

// 149.5 and 150.5 both give 150, since each goes to its even neighbour. -0.4 must read "0", not
// "-0".
TEST(GameText, WholeNumbersRoundHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2.5, "2"},   {3.5, "4"},     {1.5, "2"},     {-2.5, "-2"},  {-0.4, "0"},
                 {79.9, "80"}, {149.5, "150"}, {150.5, "150"}, {151.5, "152"}};
    for (const auto& c : cases) EXPECT_EQ(GameText::whole(c.value), c.text) << c.value;
}

TEST(GameText, RoundingIsToTheNearestEvenUnderEveryRoundingMode) {
    // Values next to the halves and to -1..0 are where a floor-based rounding
    // slips; the mode must not matter, whoever set it.
    const double below = std::nextafter(-0.5, -1.0), above = std::nextafter(-0.5, 0.0);
    // nearHalf is the largest double below 0.5: adding 0.5 to it rounds up to 1, so a floor of x +
    // 0.5 would give 1 instead of 0. At the size of big, doubles have no fraction left, so it must
    // come back unchanged.
    const double nearHalf = std::nextafter(0.5, 0.0), big = 9007199254740993.0;
    struct Case {
        double value, rounded;
    } cases[] = {{0.5, 0},
                 {-0.5, 0},
                 {1.5, 2},
                 {-1.5, -2},
                 {2.5, 2},
                 {-2.5, -2},
                 {below, -1},
                 {above, 0},
                 {nearHalf, 0},
                 {-1e-300, 0},
                 {-0.0, 0},
                 {0.49999, 0},
                 {-1.0, -1},
                 {4503599627370495.5, 4503599627370496.0},
                 {big, big},
                 {-big, -big},
                 {1e300, 1e300},
                 {INFINITY, INFINITY},
                 {-INFINITY, -INFINITY}};
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const auto& c : cases) {
            const double r = GameText::roundHalfEven(c.value);
            EXPECT_EQ(r, c.rounded) << c.value << " in mode " << mode;
            // -0.0 compares equal to 0, so the check above cannot see the sign; signbit can.
            EXPECT_FALSE(std::signbit(r) && r == 0) << "no negative zero for " << c.value;
        }
        // NaN is unequal even to itself and so cannot be a row of the table.
        EXPECT_TRUE(std::isnan(GameText::roundHalfEven(NAN)));
    }
    // The mode belongs to the whole thread and would otherwise stay at toward-zero for later
    // tests.
    std::fesetround(FE_TONEAREST);
}

TEST(GameText, DistanceReadsKilometresFrom250UnitsAndFourMetresPerUnitBelow) {
    struct Case {
        float units;
        const char* text;
    } cases[] = {
        {250.0f, "1 km"},  {375.0f, "2 km"},   // 1.5 -> 2
        {625.0f, "2 km"},                      // 2.5 -> 2: halves to even
        {1000.0f, "4 km"}, {249.9f, "996 m"},  // 249 units x 4 m: joins 1 km at 250
        {100.0f, "400 m"}, {0.0f, "0 m"},     {0.9f, "0 m"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameText::distance(c.units), c.text) << c.units;
}

TEST(GameText, ClockFacePadsByTheUnroundedValues) {
    struct Case {
        float minutes, seconds;
        const char* face;
    } cases[] =
        {
            {2, 5, "02 : 05"},      {10, 0, "10 : 00"},    {0, 45, "00 : 45"},  {1, 60, "01 : 60"},
            {1, 59.6f, "01 : 60"},  {1, 59.4f, "01 : 59"}, {12, 34, "12 : 34"}, {0, 0, "00 : 00"},
            {0, -0.01f, "00 : 00"},  // the last countdown step may leave a hair below zero
            {0, 9.6f, "00 : 10"},    // above 9 unrounded: no pad, so never "010"
            {0, 9.0f, "00 : 09"},   {12, 9.2f, "12 : 09"},
        };
    for (const auto& c : cases)
        EXPECT_EQ(GameText::clock(c.minutes, c.seconds), c.face) << c.minutes << ":" << c.seconds;
}

}  // namespace
}  // namespace hl
