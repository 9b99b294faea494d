#pragma once

#include <cstdint>

// Starts the parts of SDL named by `parts` (SDL_INIT_AUDIO, SDL_INIT_GAMECONTROLLER, ...), the one
// way the game starts any of SDL: SIGINT and SIGTERM keep their usual effect. True when they
// started.
bool startSdlParts(std::uint32_t parts);
