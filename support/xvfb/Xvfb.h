#pragma once

// Starts an Xvfb server of a program's own, for the end-to-end tests and the frame benchmark.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace xvfb {

struct Server {
    pid_t pid = 0;
    std::string display;  // for DISPLAY, e.g. ":12"; empty when the server did not start
};

// Starts Xvfb on any free display with one 24-bit screen of that size, not listening on TCP,
// with its input and output on /dev/null; `inChild` runs in the server's process just before
// it becomes the server. Waits up to `timeout` for the server to accept connections; a server
// that does not is killed, and the display left empty.
Server start(int width, int height, std::chrono::milliseconds timeout,
             const std::function<void()>& inChild = {});

}  // namespace xvfb
