/*
 * Defines the shared table es2 and fills it by name. After a failed lookup the rest are still
 * tried, but just the first is reported.
 */
#include "fixedgl/Es2.h"

#include <cstdio>

namespace fixedgl {

Es2 es2;

bool loadEs2(const ProcLoader loader) {
    bool complete = true;
// The list's Enable is stored in es2.Enable and looked up as "glEnable".
#define FIXEDGL_ES2_LOAD(type, name, parameters)                                   \
    es2.name = reinterpret_cast<type(GLAPIENTRY*) parameters>(loader("gl" #name)); \
    if (es2.name == nullptr && complete) {                                         \
        std::fprintf(stderr, "OpenGL ES 2 has no gl%s\n", #name);                  \
        complete = false;                                                          \
    }
    FIXEDGL_ES2_FUNCTIONS(FIXEDGL_ES2_LOAD)
#undef FIXEDGL_ES2_LOAD
    return complete;
}

}  // namespace fixedgl
