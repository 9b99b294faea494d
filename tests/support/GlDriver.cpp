/*
 * Finds Mesa libraries at fixed install paths and pins them, and drivers already loaded, with
 * dlopen flags that forbid unloading. driverLibraries feeds both keepGlDriverLoaded, which loads
 * its finds into this process, and glDriverPreload, which only lists them for a child.
 * keepLoadedGlDriversLoaded walks the loaded objects instead, so it also catches drivers outside
 * those folders.
 */
#include "tests/support/GlDriver.h"

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::array<const char*, 4> driverFolders{"/usr/lib/x86_64-linux-gnu/dri",
                                                   "/usr/lib/aarch64-linux-gnu/dri",
                                                   "/usr/lib64/dri", "/usr/lib/dri"};
constexpr std::array<const char*, 4> libraryFolders{
    "/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"};

// Takes at most one match for each library, from the first folder that has it, so folder order
// decides between several installs. The result holds zero to two paths.
std::vector<std::filesystem::path> driverLibraries() {
    std::vector<std::filesystem::path> found;
    for (const char* folder : driverFolders) {
        const std::filesystem::path driver = std::filesystem::path(folder) / "swrast_dri.so";
        if (std::filesystem::exists(driver)) {
            found.push_back(driver);
            break;
        }
    }
    for (const char* folder : libraryFolders) {
        const std::filesystem::path glx = std::filesystem::path(folder) / "libGLX_mesa.so.0";
        if (std::filesystem::exists(glx)) {
            found.push_back(glx);
            break;
        }
    }
    return found;
}

#if defined(__SANITIZE_ADDRESS__)
// Every test process that can open a GL window keeps the driver from the start.
const bool driverKept = (keepGlDriverLoaded(), true);
#endif

}  // namespace

void keepGlDriverLoaded() {
    for (const auto& library : driverLibraries()) {
        // Never closed: the handle is what keeps the library in.
        dlopen(library.c_str(), RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    }
}

std::string glDriverPreload() {
    std::string list;
    for (const auto& library : driverLibraries()) {
        list += (list.empty() ? "" : ":") + library.string();
    }
    return list;
}

// RTLD_NOLOAD makes dlopen pin what is already loaded and load nothing new.
void keepLoadedGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                // Never closed, like the handles above.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero lets dl_iterate_phdr go on to the next object; another value would end the
            // walk.
            return 0;
        },
        nullptr);
}
