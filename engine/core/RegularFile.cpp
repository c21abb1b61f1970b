/*
 * Reads a whole file into a string once the opened descriptor has proved to be a regular file.
 * Failures come back as a status with a readable reason, and readOrThrow turns them into a
 * ConfigError that names the path.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/ConfigError.h"

namespace hl {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

}  // namespace

RegularFile::Result RegularFile::read(const std::string& path) {
    Result r;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Copied at once, since later library calls may overwrite errno.
        int e = errno;
        r.status = e == ENOENT ? Status::Missing : Status::Unreadable;
        r.reason = e == ENOENT ? "no such file" : std::strerror(e);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The status is left at its default, Unreadable; the read failure below relies on this
        // too.
        r.reason = std::strerror(errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = Status::NotRegular;
        r.reason = kindOf(st.st_mode);
        ::close(fd);
        return r;
    }
    // A regular file never blocks; reading as usual from here on.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size is only a hint to save reallocations. The loop runs until read returns 0, so a file
    // that changes length meanwhile is still read to its end.
    if (st.st_size > 0) r.text.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data did; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.reason = std::strerror(errno);
            ::close(fd);
            // Drops what was read so far, so a failed result does not carry half a file.
            r.text.clear();
            return r;
        }
        if (n == 0) break;
        r.text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.status = Status::Read;
    return r;
}

std::string RegularFile::readOrThrow(const std::string& path, const std::string& what) {
    Result r = read(path);
    if (r.status == Status::Read) return std::move(r.text);
    throw ConfigError(path + ": cannot open the " + what + ": " + r.reason);
}

}  // namespace hl
