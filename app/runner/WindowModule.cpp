#include "app/runner/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "app/runner/Runner.h"
#include "engine/core/ConfigError.h"

namespace hl {

std::string WindowModule::pathBeside(const std::string& programPath) {
    const size_t slash = programPath.rfind('/');
    if (programPath.empty() || slash == std::string::npos) return kFileName;
    return programPath.substr(0, slash + 1) + kFileName;
}

bool WindowModule::load(std::string& why) {
    static bool installed = false;
    if (installed) return true;
    // The program's own file, whatever folder it was started from.
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = pathBeside(n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string());
    // RTLD_NOW: a module that does not fit this program fails here, with
    // the missing name, not at the first call that needs it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* e = dlerror();
        why = e ? e : "cannot load " + path;
        return false;
    }
    auto install = reinterpret_cast<void (*)()>(dlsym(module, kInstallSymbol));
    if (!install) {
        why = path + " has no " + kInstallSymbol;
        dlclose(module);
        return false;
    }
    install();
    installed = true;
    return true;
}

void WindowModule::addHeadlessSteps() {
    static bool added = false;
    if (added) return;
    added = true;
    for (const char* name : {"tap", "measure", "screenshot"})
        Runner::addStep(name, [name](Runner&, const json&, Runner::StepResult&) {
            throw ConfigError(std::string(name) + " needs the windowed game (leave out --headless)");
        });
}

}  // namespace hl
