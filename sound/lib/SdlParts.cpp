// The sound library is the lowest library that starts SDL; the pads start it through here too.
#include "sound/lib/SdlParts.h"

#include <SDL.h>

bool startSdlParts(const std::uint32_t parts) {
    // SDL would turn SIGINT and SIGTERM into quit events that the game never reads, so Ctrl+C
    // and a stop request would leave it running: they keep their usual effect instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(parts) == 0;
}
