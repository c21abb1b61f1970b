#pragma once
// Shared by the windowed tests: a real window on SDL's offscreen driver with
// the frame renderer, and pictures checked against the reference images in
// tests/app/reference. The software renderer draws the same bytes on every
// run on the same driver, so the slack only absorbs a driver update.
//
// A reference that is missing fails the test and leaves the picture in the
// build's app-output folder; HAULAGE_UPDATE_REFERENCES=1 writes the
// references instead (look at them before committing).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/render/FrameRenderer.h"
#include "app/render/Screenshot.h"
#include "app/window/GameWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl::test {

struct WindowFixture : ::testing::Test {
    static constexpr int kWidth = 640, kHeight = 360;

    void SetUp() override {
        Log::setEcho(false);
        open(kWidth, kHeight);
    }
    void TearDown() override {
        frame.reset();
        window.reset();
        Log::setEcho(true);
    }
    // A fresh window (and renderer) of that size.
    void open(int width, int height) {
        frame.reset();
        window.reset();
        GameWindow::Options o;
        o.width = width;
        o.height = height;
        o.vsync = false;
        o.resizable = false;
        window = std::make_unique<GameWindow>(o);
        frame = std::make_unique<FrameRenderer>(FontAtlas::defaultFile());
    }

    Screenshot::Image shoot(World& w) {
        frame->draw(w, window->width(), window->height());
        Screenshot::Image img = Screenshot::capture(window->width(), window->height());
        window->swap();
        return img;
    }

    // Saves the picture for a look, then compares it with its reference.
    void expectLooksLike(const std::string& name, const Screenshot::Image& img) {
        std::string out = std::string(HAULAGE_TEST_OUTPUT_DIR) + "/" + name + ".png";
        Screenshot::writePng(out, img);
        std::string ref = std::string(HAULAGE_REFERENCE_DIR) + "/" + name + ".png";
        const char* update = std::getenv("HAULAGE_UPDATE_REFERENCES");
        if (update && std::string(update) == "1") {
            ASSERT_TRUE(Screenshot::writePng(ref, img));
            return;
        }
        Screenshot::Image want = Screenshot::readPng(ref);
        ASSERT_FALSE(want.empty()) << "no reference " << name << ".png; the picture is in " << out;
        Screenshot::Difference d = Screenshot::compare(img, want, 12);
        ASSERT_TRUE(d.sameSize) << name << ": " << img.width << "x" << img.height << " against " << want.width << "x"
                                << want.height;
        EXPECT_LE(d.differingPixels, 0.002) << name << " differs from its reference (largest channel difference "
                                            << d.maxChannelDelta << "); the picture is in " << out;
    }

    std::unique_ptr<GameWindow> window;
    std::unique_ptr<FrameRenderer> frame;
};

// The colour of one pixel of a picture, x from the left, y from the top.
inline std::array<int, 3> pixel(const Screenshot::Image& img, int x, int y) {
    size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

}  // namespace hl::test
