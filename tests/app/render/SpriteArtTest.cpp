#include "app/render/SpriteArt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

// Every picture name the shipped scenes use, from the image fields and from
// the game's fields that hold sprite names to swap in at run time.
std::set<std::string> contentSpriteNames() {
    static const std::set<std::string> spriteFields = {
        "sprite", "pressedSprite", "disabledSprite", "TrailerSprite", "LockSprite", "UnLockSprite",
        "Lock",   "UnLock",        "_swipeInages",   "Selected",      "UnSelected", "ExitAdImage",
    };
    std::set<std::string> names;
    auto take = [&](const nlohmann::json& v) {
        if (v.is_string()) names.insert(v.get<std::string>());
        if (v.is_array())
            for (const auto& e : v)
                if (e.is_string()) names.insert(e.get<std::string>());
    };
    auto walk = [&](auto& self, const nlohmann::json& j) -> void {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (spriteFields.count(it.key())) take(it.value());
                self(self, it.value());
            }
        } else if (j.is_array()) {
            for (const auto& e : j) self(self, e);
        }
    };
    const auto dir = std::filesystem::path(HAULAGE_TEST_FIXTURE_DIR) / ".." / ".." / ".." / "content" / "scenes";
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        walk(walk, nlohmann::json::parse(in));
    }
    names.erase("");
    return names;
}

TEST(SpriteArt, EveryPictureTheContentUsesHasADrawing) {
    std::set<std::string> used = contentSpriteNames();
    ASSERT_FALSE(used.empty()) << "the shipped scenes were not read";
    for (const std::string& name : used) EXPECT_TRUE(SpriteArt::has(name)) << name << " would show a placeholder";
}

TEST(SpriteArt, EveryListedDrawingIsFoundByName) {
    // The lookup halves a sorted table: an entry out of order would be lost.
    for (const std::string& name : SpriteArt::names()) EXPECT_TRUE(SpriteArt::has(name)) << name;
    for (const char* missing : {"", "Lock", "a", "zzz", "lock ", "trailer"}) EXPECT_FALSE(SpriteArt::has(missing));
}

// A sheet of every drawing in cells wider than tall, over a grey ground,
// plus the looks a picture can take: tinted, on a pressed and a disabled
// button, and a name with no drawing.
struct SpriteSheetTest : test::WindowFixture {
    static constexpr int kColumns = 6;
    static constexpr float kCellW = 1280.0f / kColumns, kCellH = 144, kInset = 15;

    GameObject* canvas = nullptr;
    int cells = 0;

    void build(World& w) {
        canvas = &w.createObject("Canvas");
        canvas->addComponent<Canvas>();
        place(w, "Ground", {0, 0}, {1280, 720}).addComponent<Image>().color = {0.45f, 0.47f, 0.50f, 1};
        for (const std::string& name : SpriteArt::names()) image(w, name);
        image(w, "gearD").color = {0.49f, 0.99f, 0, 1};
        image(w, "splash").color = {0.05f, 0.106f, 0.165f, 1};
        image(w, "dot").color = {1, 0.2f, 0.2f, 1};
        Image& pressed = image(w, "wheelOn");
        pressed.gameObject().addComponent<Button>().setHeld(true);
        Image& disabled = image(w, "buttonsOn");
        disabled.gameObject().addComponent<Button>().interactable = false;
        image(w, "noSuchPicture");
    }
    GameObject& place(World& w, const std::string& name, Vec2 at, Vec2 size) {
        GameObject& o = w.createObject(name, canvas);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return o;
    }
    // The next cell, top left first; its picture fills the cell less an inset.
    Image& image(World& w, const std::string& sprite) {
        Rect r = cell(cells++);
        Image& i = place(w, sprite, {r.x, r.y}, {r.width, r.height}).addComponent<Image>();
        i.sprite = sprite;
        return i;
    }
    // In canvas units (1280 x 720, origin bottom left).
    static Rect cell(int i) {
        float x = static_cast<float>(i % kColumns) * kCellW, top = 720 - static_cast<float>(i / kColumns) * kCellH;
        return {x + kInset, top - kCellH + kInset, kCellW - 2 * kInset, kCellH - 2 * kInset};
    }
    // A pixel of the window at a canvas point.
    static std::array<int, 3> at(const Screenshot::Image& img, float x, float y) {
        const float k = static_cast<float>(kHeight) / 720;
        return test::pixel(img, static_cast<int>(x * k), static_cast<int>((720 - y) * k));
    }
    static int index(const std::string& name) {
        auto all = SpriteArt::names();
        return static_cast<int>(std::find(all.begin(), all.end(), name) - all.begin());
    }
};

TEST_F(SpriteSheetTest, EveryDrawingLooksAsItsReference) {
    World w;
    build(w);
    w.tick(1.0 / 60);
    expectLooksLike("sprite-sheet", shoot(w));
}

TEST_F(SpriteSheetTest, PicturesKeepTheirShapeTakeTheTintAndUnknownNamesFallBack) {
    World w;
    build(w);
    w.tick(1.0 / 60);
    const size_t mark = Log::mark();
    Screenshot::Image img = shoot(w);
    shoot(w);
    const std::array<int, 3> ground = at(img, kInset / 2, 360);  // between two cells

    // A padlock in a wide box stays square: the box's ends show the ground,
    // its middle the lock's body.
    Rect lock = cell(index("lock"));
    EXPECT_EQ(at(img, lock.x + 4, lock.center().y), ground);
    auto body = at(img, lock.center().x + lock.height * 0.25f, lock.y + lock.height * 0.25f);
    EXPECT_GT(body[0], 200) << "the closed lock is golden";
    EXPECT_LT(body[2], 120);

    // The image's colour multiplies the drawing: the white dot, and the same
    // dot tinted red.
    const int sheet = static_cast<int>(SpriteArt::names().size());
    auto white = at(img, cell(index("dot")).center().x, cell(index("dot")).center().y);
    auto red = at(img, cell(sheet + 2).center().x, cell(sheet + 2).center().y);
    EXPECT_GT(std::min({white[0], white[1], white[2]}), 230);
    EXPECT_GT(red[0], 230);
    EXPECT_LT(red[1], 70);

    // A name with no drawing fills its box with a colour of its own, and is
    // reported once however many frames show it.
    Rect unknown = cell(sheet + 5);
    EXPECT_NE(at(img, unknown.x + 10, unknown.center().y), ground);
    int said = 0;
    for (const Log::Line& l : Log::since(mark)) said += l.text.find("noSuchPicture") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace hl
