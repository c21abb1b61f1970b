/*
 * Turns the framebuffer's colour into top-down, opaque RGBA pictures, moves such pictures to and
 * from PNG files, and measures how far two of them differ. All of it shares one layout: four bytes
 * a pixel and no padding between rows, so a picture holds width * height * 4 bytes. A picture that
 * cannot be had comes back empty, which the writing and the comparing both turn away.
 */
#include "app/render/Screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>

#include "app/render/Gl.h"
#include "engine/core/Log.h"

namespace hl {

Screenshot::Image Screenshot::capture(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    // Rows are read tightly packed. At an alignment of 8, a row 3 pixels wide (12 bytes) would be
    // padded to 16 and the read would run past `raw`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // The framebuffer's rows run bottom to top; pictures run top to bottom.
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // The window's alpha says nothing a player sees; keep pictures opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Screenshot::writePng(const std::string& path, const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::write("screenshot " + path + ": there is no picture to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::write("screenshot " + path + ": the file cannot be written");
        return false;
    }
    return true;
}

Screenshot::Image Screenshot::readPng(const std::string& path) {
    Image img;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

Screenshot::Difference Screenshot::compare(const Image& a, const Image& b, int slack) {
    Difference d;
    // Two empty pictures do not count as the same size, so two failed reads never pass as a match.
    // Check sameSize first: the other fields stay 0 when it is false.
    d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() && !a.empty();
    if (!d.sameSize) return d;
    size_t off = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        // A pixel counts once, by its worst channel: deltas of 2, 0, 5 and 0 make 5, which is off
        // at slack 4 but not at 5.
        if (worst > slack) ++off;
    }
    d.differingPixels = static_cast<double>(off) / (static_cast<double>(a.rgba.size()) / 4);
    return d;
}

}  // namespace hl
