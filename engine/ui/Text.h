#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/math/Color.h"

namespace hl {

// Where a text sits inside its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A line (or lines) of text drawn in its object's rectangle.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Center;
    // Texts let touches through to what lies under them unless asked.
    bool raycastTarget = false;

    // Alignment names as scene files write them ("TopLeft" ... "BottomRight").
    static const char* alignmentName(TextAlignment a);
    // Throws FieldError naming the accepted names.
    static TextAlignment parseAlignment(const std::string& name);

    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace hl
