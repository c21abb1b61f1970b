/*
 * Reads the process's mappings from /proc/self/smaps, gives the pages of clean read-only file
 * mappings back to the kernel, and measures file-backed memory through /proc/self/statm. release()
 * and settle() both write the baseline that grownSinceRelease() subtracts, so growth reads as 0
 * until a release has run. Under Emscripten there is nothing to read: release() and filePagesNow()
 * return 0.
 */
#include "app/window/CodePages.h"

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>

#include <unistd.h>

#include <cstdio>
#include <vector>
#endif

namespace hl {

size_t CodePages::release() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps) return 0;
    struct Range {
        unsigned long start = 0, end = 0;
        size_t rssKb = 0, anonymousKb = 0;
        bool readOnlyFile = false;
    };
    std::vector<Range> ranges;
    Range cur;
    auto keep = [&ranges](const Range& r) {
        // A page written in place (a relocated table, a debugger's
        // breakpoint) is the process's own: such a mapping is left alone.
        if (r.readOnlyFile && r.rssKb && !r.anonymousKb) ranges.push_back(r);
    };
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        int pathAt = 0;
        // Only a mapping's header line gets this far: "Rss: 12 kB" fails at its first character.
        // %n is not counted in the result, so pathAt > 0 is what shows that the whole header
        // matched.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, perms, &pathAt) >= 3 && pathAt > 0) {
            keep(cur);
            cur = {};
            cur.start = start;
            cur.end = end;
            cur.readOnlyFile = perms[0] == 'r' && perms[1] == '-' && line[pathAt] == '/';
            continue;
        }
        size_t kb = 0;
        if (std::sscanf(line, "Rss: %zu kB", &kb) == 1) cur.rssKb = kb;
        if (std::sscanf(line, "Anonymous: %zu kB", &kb) == 1) cur.anonymousKb = kb;
    }
    // A mapping is kept when the next header appears, and the last one has no next header.
    keep(cur);
    std::fclose(smaps);

    size_t released = 0;
    for (const Range& r : ranges)
        if (madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_DONTNEED) == 0) released += r.rssKb * 1024;
    afterRelease_ = filePagesNow();
    released_ = true;
    ++releases_;
    return released;
#endif
}

size_t CodePages::filePagesNow() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    // statm's third figure: resident pages backed by a file (or shared).
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long size = 0, resident = 0, shared = 0;
    const bool read = std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared) == 3;
    std::fclose(statm);
    return read ? shared * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
#endif
}

void CodePages::settle() {
    if (released_) afterRelease_ = filePagesNow();
}

size_t CodePages::grownSinceRelease() {
    if (!released_) return 0;
    const size_t now = filePagesNow();
    // The sizes are unsigned, so a drop from 50 to 40 pages must give 0 rather than wrap round.
    return now > afterRelease_ ? now - afterRelease_ : 0;
}

}  // namespace hl
