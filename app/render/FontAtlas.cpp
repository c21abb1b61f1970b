#include "app/render/FontAtlas.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>

#include "engine/core/Log.h"

namespace hl {
namespace {

constexpr uint32_t kPlane = 0x10000;  // ImGui's glyphs are 16-bit

bool bit(const std::vector<uint64_t>& set, uint32_t cp) { return cp < kPlane && (set[cp >> 6] >> (cp & 63)) & 1; }
void setBit(std::vector<uint64_t>& set, uint32_t cp) {
    if (cp < kPlane) set[cp >> 6] |= uint64_t{1} << (cp & 63);
}

// The font file mapped read-only for one bake: only the pages of the glyphs
// baked are ever read in (a few hundred kilobytes of a CJK font of
// megabytes), and they go when the bake is done.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = p;
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    void* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

#ifndef HAULAGE_FONT_FILE
#define HAULAGE_FONT_FILE "wqy-microhei.ttc"
#endif
const char* FontAtlas::defaultFile() { return HAULAGE_FONT_FILE; }

static_assert(sizeof(ImWchar) == 2, "the atlas builds ranges of 16-bit code points");

FontAtlas::FontAtlas(std::string fontFile) : file_(std::move(fontFile)), wanted_(kPlane / 64), baked_(kPlane / 64) {
    // Latin and the punctuation every screen uses are always there.
    for (uint32_t c = 0x20; c < 0x7F; ++c) setBit(wanted_, c);
    for (uint32_t c = 0xA0; c < 0x100; ++c) setBit(wanted_, c);
    for (uint32_t c : {0x2026u, 0x2014u, 0x2013u, 0x2022u, 0x3001u, 0x3002u, 0xFF0Cu, 0xFF1Au, 0xFF01u, 0xFF1Fu})
        setBit(wanted_, c);
}

std::vector<uint32_t> FontAtlas::codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = p[i + static_cast<size_t>(k)];
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

void FontAtlas::want(const std::string& utf8) {
    // Plain ASCII is always baked; most texts end here.
    bool ascii = true;
    for (char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return;
    for (uint32_t cp : codepoints(utf8)) {
        if (cp >= kPlane || bit(wanted_, cp)) continue;
        setBit(wanted_, cp);
        dirty_ = true;
    }
}

bool FontAtlas::baked(uint32_t cp) const { return bit(baked_, cp); }

size_t FontAtlas::bakedCount() const {
    size_t n = 0;
    for (uint64_t w : baked_) n += static_cast<size_t>(__builtin_popcountll(w));
    return n;
}

bool FontAtlas::rebuildIfNeeded() {
    if (!dirty_) return false;
    build();
    // The backend makes its objects (and a font texture) on its first new
    // frame; made now, nothing later asks the atlas for the pixels that are
    // let go of below once they are on the GL side.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    ImGui::GetIO().Fonts->ClearTexData();
    return true;
}

void FontAtlas::build() {
    dirty_ = false;
    // The font file (megabytes for the CJK one) is opened for each bake and
    // let go after it: a bake is rare, and the bytes are not needed to draw.
    std::optional<MappedFile> fontFile;
    if (!fallback_) {
        fontFile.emplace(file_);
        if (!fontFile->data() || fontFile->size() > static_cast<size_t>(INT_MAX)) {
            fallback_ = true;
            Log::write("UI font " + file_ + " cannot be read; texts use the built-in Latin font");
        }
    }
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    // A pixel-exact atlas: no sub-pixel oversampling, so frames are the same
    // on every run and the atlas stays small.
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    if (fallback_) {
        cfg.SizePixels = 13;
        font_ = atlas.AddFontDefault(&cfg);
        baked_ = wanted_;
        return;
    }
    ranges_.clear();
    uint32_t start = 0;
    bool open = false;
    for (uint32_t cp = 1; cp <= kPlane; ++cp) {
        bool in = cp < kPlane && bit(wanted_, cp);
        if (in && !open) {
            start = cp;
            open = true;
        } else if (!in && open) {
            ranges_.push_back(static_cast<uint16_t>(start));
            ranges_.push_back(static_cast<uint16_t>(cp - 1));
            open = false;
        }
    }
    ranges_.push_back(0);
    cfg.FontDataOwnedByAtlas = false;  // ours, freed when this bake is done
    cfg.FontNo = 0;
    // ImGui takes the bytes as writable but only reads them.
    font_ = atlas.AddFontFromMemoryTTF(fontFile->data(), static_cast<int>(fontFile->size()), kBakeSize, &cfg,
                                       reinterpret_cast<const ImWchar*>(ranges_.data()));
    const bool built = font_ && atlas.Build();
    // The atlas's inputs point at the bytes about to go; the baked glyphs
    // and pixels stay.
    atlas.ClearInputData();
    if (!built) {
        Log::write("UI font " + file_ + " cannot be baked; texts use the built-in Latin font");
        atlas.Clear();
        fallback_ = true;
        ImFontConfig plain;
        font_ = atlas.AddFontDefault(&plain);
    }
    baked_ = wanted_;
}

}  // namespace hl
