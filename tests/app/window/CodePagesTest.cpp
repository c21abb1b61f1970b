#include "app/window/CodePages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hl {
namespace {

// Resident kilobytes of the mapping that starts at `at`, from smaps.
size_t residentKb(const void* at) {
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return 0;
    char line[4096];
    bool in = false;
    size_t kb = 0;
    const auto want = reinterpret_cast<unsigned long>(at);
    while (std::fgets(line, sizeof line, f)) {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx ", &start, &end) == 2 && std::strchr(line, '-') < std::strchr(line, ' ')) {
            in = start == want;
            continue;
        }
        if (in && std::sscanf(line, "Rss: %zu kB", &kb) == 1) break;
    }
    std::fclose(f);
    return in ? kb : 0;
}

class CodePagesTest : public ::testing::Test {
protected:
    static constexpr size_t kBytes = 1u << 20;
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() / ("code-pages-" + std::to_string(getpid()))).string();
        std::vector<char> bytes(kBytes);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
        std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        fd_ = ::open(path_.c_str(), O_RDONLY);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
        std::filesystem::remove(path_);
    }
    std::string path_;
    int fd_ = -1;
};

// A read-only file mapping leaves the resident set and reads the same after.
TEST_F(CodePagesTest, ReadOnlyFilePagesGoAndComeBackTheSame) {
    void* p = ::mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE, fd_, 0);
    ASSERT_NE(p, MAP_FAILED);
    const auto* c = static_cast<const unsigned char*>(p);
    unsigned sum = 0;
    for (size_t i = 0; i < kBytes; i += 4096) sum += c[i];
    ASSERT_GT(residentKb(p), 512u);
    EXPECT_GE(CodePages::release(), 512u * 1024);
    EXPECT_EQ(residentKb(p), 0u);
    unsigned again = 0;
    for (size_t i = 0; i < kBytes; i += 4096) again += c[i];
    EXPECT_EQ(again, sum);
    EXPECT_EQ(c[12345], static_cast<unsigned char>(12345 * 7 + 1));
    ::munmap(p, kBytes);
}

// What the process wrote is never let go: a writable private mapping, and
// one written and then made read-only (as relocated tables are), keep
// their written bytes.
TEST_F(CodePagesTest, WrittenPagesStay) {
    for (bool thenReadOnly : {false, true}) {
        SCOPED_TRACE(thenReadOnly ? "written, then read-only" : "writable");
        void* p = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd_, 0);
        ASSERT_NE(p, MAP_FAILED);
        auto* c = static_cast<unsigned char*>(p);
        for (size_t i = 0; i < kBytes; i += 4096) c[i] = 0xAB;
        if (thenReadOnly) {
            ASSERT_EQ(::mprotect(p, kBytes, PROT_READ), 0);
        }
        CodePages::release();
        for (size_t i = 0; i < kBytes; i += 4096) {
            ASSERT_EQ(c[i], 0xAB) << i;
        }
        ::munmap(p, kBytes);
    }
}

// The cheap look sees file pages come back after a release.
TEST_F(CodePagesTest, GrowthIsSeenAfterARelease) {
    void* p = ::mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE, fd_, 0);
    ASSERT_NE(p, MAP_FAILED);
    CodePages::release();
    const auto* c = static_cast<const unsigned char*>(p);
    unsigned sum = 0;
    for (size_t i = 0; i < kBytes; i += 4096) sum += c[i];
    EXPECT_GT(sum, 0u);
    EXPECT_GE(CodePages::grownSinceRelease(), 512u * 1024);
    // Once settled, the pages back in use are no longer growth: the next
    // frame's look must not ask for another release.
    CodePages::settle();
    EXPECT_LT(CodePages::grownSinceRelease(), 256u * 1024);
    ::munmap(p, kBytes);
}

}  // namespace
}  // namespace hl
