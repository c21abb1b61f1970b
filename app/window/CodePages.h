#pragma once
#include <cstddef>

namespace hl {

// Loading the graphics driver runs start-up code spread over most of its
// libraries (the software renderer's compiler library alone is larger than
// the rest of the game together), and compiling the shaders of a new
// screen runs more; those pages then stay mapped for nothing. Letting go of
// a read-only file page costs nothing: it is a clean copy of the file,
// still in the page cache, and a page that is needed again comes back on
// its first use without a read from the disk. Writable mappings, pages
// written in place and memory of the process's own stay as they are.
class CodePages {
public:
    // Lets go of the pages of every read-only file mapping; returns the
    // bytes that were resident in them.
    static size_t release();
    // Bytes of file pages mapped now more than just after the last
    // release, or than at the last settle() since (0 before the first
    // release): a cheap look, fit for every frame.
    static size_t grownSinceRelease();
    // The pages mapped now are the ones the game keeps using (a frame or
    // two after a release brought back the code every frame runs): growth
    // is counted from here. Without it, a frame's own code coming back
    // after each release reads as growth and the release runs every frame.
    static void settle();
    // How many releases have run in this process.
    static size_t releases() { return releases_; }

private:
    static size_t filePagesNow();
    static inline size_t afterRelease_ = 0;
    static inline bool released_ = false;
    static inline size_t releases_ = 0;
};

}  // namespace hl
