#pragma once
#include <string>

namespace hl {

// Reads a file the game was pointed at (a scene, a script, a settings file).
// Only a regular file is read: a FIFO, a device or a socket in its place
// would block the read for ever or never end, and a folder reads as nothing.
// The file is opened without blocking and checked on the opened descriptor,
// so what is read is what was checked.
class RegularFile {
public:
    enum class Status { Read, Missing, NotRegular, Unreadable };
    struct Result {
        Status status = Status::Unreadable;
        std::string text;    // the contents when Read
        std::string reason;  // why not, for a message: "it is a folder, not a file"
    };
    static Result read(const std::string& path);
    // The contents, or a ConfigError("PATH: cannot open the WHAT: REASON").
    static std::string readOrThrow(const std::string& path, const std::string& what);
};

}  // namespace hl
