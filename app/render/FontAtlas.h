#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ImFont;

namespace hl {

// The UI font: the CJK font baked into Dear ImGui's atlas with only the
// glyphs the game's texts use (plus Latin), never the whole CJK range, so
// the atlas stays small and quick to build. Texts tell it what they show;
// a glyph it has not baked yet makes it rebuild before the next frame.
// Without the font file it falls back to ImGui's built-in Latin font, with
// one log line.
class FontAtlas {
public:
    static constexpr float kBakeSize = 40;  // pixels; texts are scaled from it

    explicit FontAtlas(std::string fontFile);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    // The font the build was configured with.
    static const char* defaultFile();

    // Notes the characters of a text; cheap when they are all baked.
    void want(const std::string& utf8);
    // Rebuilds the atlas and its texture when a wanted glyph is missing.
    // Call outside an ImGui frame, with the GL backend running. Returns
    // whether it rebuilt.
    bool rebuildIfNeeded();
    ImFont* font() const { return font_; }
    bool usingFallback() const { return fallback_; }
    bool baked(uint32_t codepoint) const;
    size_t bakedCount() const;

    // The code points of a UTF-8 text. Broken sequences are skipped, not
    // guessed at: a bad byte never turns into a glyph.
    static std::vector<uint32_t> codepoints(const std::string& utf8);

private:
    void build();
    // The atlas's pixels into a texture of ours (the backend's is four
    // bytes a pixel); the old one goes.
    void upload();

    std::string file_;
    bool fallback_ = false;
    std::vector<uint64_t> wanted_;  // one bit per code point of the basic plane
    std::vector<uint64_t> baked_;
    bool dirty_ = true;
    std::vector<uint16_t> ranges_;
    ImFont* font_ = nullptr;
    unsigned texture_ = 0;  // GL name
};

}  // namespace hl
