// Rectangles given on the reference screen land where they were given, on
// the reference screen and on a wider phone, whatever holds them: a panel
// smaller than the screen, a button (its caption), an object with no
// rectangle of its own in between.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tools/scenegen/SceneDoc.h"

namespace hl {
namespace {

using json = nlohmann::json;

// The engine's rectangle of `id` on a screen of that size (y up), walking
// the parents the document names, as the canvas lays them out when matched
// on height.
Rect placedOn(SceneDoc& doc, const std::string& id, float screenW, float screenH) {
    std::vector<const json*> chain;
    for (const json* o = &doc.object(id);; o = &doc.object((*o)["parent"].get<std::string>())) {
        chain.push_back(o);
        if (!o->contains("parent")) break;
    }
    const float k = screenH / SceneDoc::kScreenH;  // the canvas scale
    Rect r{0, 0, screenW / k, SceneDoc::kScreenH};
    for (size_t i = chain.size(); i-- > 0;) {
        const json* o = chain[i];
        if (!o->contains("components")) continue;
        for (const json& c : (*o)["components"]) {
            if (c["type"] != "RectTransform") continue;
            const json& f = c["fields"];
            RectTransform t;
            auto v = [&](const char* name) { return Vec2{f[name][0].get<float>(), f[name][1].get<float>()}; };
            t.anchorMin = v("anchorMin");
            t.anchorMax = v("anchorMax");
            t.pivot = v("pivot");
            t.anchoredPosition = v("anchoredPosition");
            t.sizeDelta = v("sizeDelta");
            r = t.rectIn(r);
        }
    }
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

TEST(SceneDoc, RectanglesLandWhereTheyWereGivenWhateverHoldsThem) {
    SceneDoc doc;
    doc.canvas("Canvas");
    doc.panel("Card", "Canvas", {300, 100, 400, 300});
    doc.image("Point", "Card", {320, 150, 200, 80}, "dot");
    doc.button("PointButton", "Point", {320, 150, 200, 80}, "港湾 Harbour", {});
    doc.add("Group", "Group", "Card");
    doc.label("Deep", "Group", {350, 300, 100, 40}, "x");
    doc.panel("Dim", "Canvas", {0, 0, 1280, 720});
    doc.panel("Bar", "Canvas", {0, 0, 1280, 64});

    struct Case {
        const char* id;
        float width;  // of a 720-high screen
        Rect want;    // y up, screen pixels
    };
    const Case cases[] = {
        {"Point", 1280, {320, 720 - 230, 200, 80}},
        {"PointButtonCaption", 1280, {320, 720 - 230, 200, 80}},
        {"Deep", 1280, {350, 720 - 340, 100, 40}},
        {"Point", 1560, {460, 720 - 230, 200, 80}},  // the extra width splits at the sides
        {"Dim", 1560, {0, 0, 1560, 720}},            // a full-width dim reaches both edges
        {"Bar", 1560, {0, 720 - 64, 1560, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(static_cast<int>(c.width)));
        Rect got = placedOn(doc, c.id, c.width, 720);
        EXPECT_NEAR(got.x, c.want.x, 0.1f);
        EXPECT_NEAR(got.y, c.want.y, 0.1f);
        EXPECT_NEAR(got.width, c.want.width, 0.1f);
        EXPECT_NEAR(got.height, c.want.height, 0.1f);
    }
}

}  // namespace
}  // namespace hl
