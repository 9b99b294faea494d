/*
 * Forks a child that turns into Xvfb and learns its display number through a pipe: the child
 * inherits the write end, and the parent reads until a newline, end of file or the deadline.
 */
#include "support/xvfb/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xvfb {

Server start(const int width, const int height, const std::chrono::milliseconds timeout,
             const std::function<void()>& inChild) {
    int ready[2];
    if (pipe(ready) != 0) {
        return {};
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string readyFd = std::to_string(ready[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        close(ready[0]);
        close(ready[1]);
        return {};
    }
    if (pid == 0) {
        close(ready[0]);
        if (inChild) {
            inChild();
        }
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // The pipe's write end has no close-on-exec flag, so it stays open under the number passed
        // here.
        execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails; skips the exit handlers and stdio buffers copied from the
        // parent.
        _exit(127);
    }
    // With the parent's copy closed, a child that dies early gives end of file at once instead of
    // a full timeout.
    close(ready[1]);

    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd waitFor{ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (number.find('\n') == std::string::npos) {
        // Recomputed each pass, so a number arriving in pieces cannot extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&waitFor, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[16];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        // Reaps the killed child, which would otherwise stay a zombie.
        waitpid(pid, nullptr, 0);
        return {};
    }
    return {pid, ":" + number.substr(0, number.find('\n'))};
}

}  // namespace xvfb
