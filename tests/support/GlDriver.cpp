#include "tests/support/GlDriver.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// The folders of tests/gl-library-folders, one after another with a ':' between.
std::vector<std::filesystem::path> libraryFolders() {
    std::vector<std::filesystem::path> folders;
    std::string_view list = RUBBLERUN_GL_LIBRARY_FOLDERS;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(':'), list.size());
        folders.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return folders;
}

// The first of each library found.
std::vector<std::filesystem::path> driverLibraries() {
    std::vector<std::filesystem::path> found;
    for (const char* library : {"dri/swrast_dri.so", "libGLX_mesa.so.0"}) {
        for (const auto& folder : libraryFolders()) {
            if (std::filesystem::exists(folder / library)) {
                found.push_back(folder / library);
                break;
            }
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
