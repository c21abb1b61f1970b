#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hl {

// Pictures of the frame: read back from the framebuffer, saved and loaded
// as PNG, and compared with a tolerance (reference images in the tests).
class Screenshot {
public:
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // rows top to bottom
        bool empty() const { return width <= 0 || height <= 0; }
    };

    // What differs between two pictures of the same size.
    struct Difference {
        bool sameSize = false;
        int maxChannelDelta = 0;     // the largest difference of one channel
        double differingPixels = 0;  // share of pixels with any channel off by more than the slack
    };

    // The bound framebuffer's colour, `width` x `height` from the bottom-left.
    static Image capture(int width, int height);
    // False (with a log line) when the file cannot be written.
    static bool writePng(const std::string& path, const Image& image);
    // An empty image when the file cannot be read as a picture.
    static Image readPng(const std::string& path);
    // `slack` is the channel difference that still counts as the same pixel.
    static Difference compare(const Image& a, const Image& b, int slack);
};

}  // namespace hl
