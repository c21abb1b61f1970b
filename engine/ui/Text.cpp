/*
 * Registers a text's fields for scene files and converts its alignment between the enum and the
 * name written there, with one name table serving both directions.
 */
#include "engine/ui/Text.h"

#include <array>

namespace hl {
namespace {
// The order must match TextAlignment entry for entry, because a name's position is the enum's
// value: "Center" at index 4 is TextAlignment::Center.
constexpr std::array<const char*, 9> kAlignmentNames = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                                        "Right",   "BottomLeft", "Bottom",   "BottomRight"};
}

// at() checks the index, so a value cast from outside the enum throws std::out_of_range.
const char* Text::alignmentName(TextAlignment a) { return kAlignmentNames.at(static_cast<size_t>(a)); }

TextAlignment Text::parseAlignment(const std::string& name) {
    for (size_t i = 0; i < kAlignmentNames.size(); ++i)
        if (name == kAlignmentNames[i]) return static_cast<TextAlignment>(i);
    std::string all;
    for (auto* n : kAlignmentNames) all += std::string(all.empty() ? "" : ", ") + n;
    throw FieldError("unknown text alignment \"" + name + "\" (one of " + all + ")");
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize, rules::range(1, 500));
    t.field("color", &Text::color);
    t.property<std::string>(
        "alignment", [](const Text& x) { return std::string(alignmentName(x.alignment)); },
        [](Text& x, std::string v) { x.alignment = parseAlignment(v); });
    t.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace hl
