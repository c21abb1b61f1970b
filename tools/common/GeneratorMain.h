#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hl {

// A file a generator writes, named relative to its output folder.
struct GeneratedFile {
    std::string name;
    std::string text;
};

// The command line every generator shares:
//   TOOL [--out DIR] [--check]
// Writes each file `make` returns under DIR (default `defaultOut`), or with
// --check compares instead and fails when a file is out of date, so
// committed files never drift from their generator. A fault while making
// or writing the files is said on stderr. Returns the exit code: 0 done,
// 1 a file out of date or a fault, 2 a bad command line.
int generatorMain(int argc, char** argv, const std::string& tool, const std::string& defaultOut,
                  const std::function<std::vector<GeneratedFile>(const std::string& out)>& make);

}  // namespace hl
