#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error.h"
#include "platform/interrupt.h"

namespace tramkel {
namespace {

// The handler may run on any thread and may do next to nothing: it writes one byte into a pipe
// that waitForInterrupt() reads.
int interruptPipe[2] = {-1, -1};

extern "C" void onInterrupt(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void catchInterrupts() {
    if (interruptPipe[0] == -1 && ::pipe2(interruptPipe, O_CLOEXEC) != 0) {
        throw Error(std::string("Strg+C kann nicht abgefangen werden: ") + std::strerror(errno));
    }
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM}) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            throw Error(std::string("Strg+C kann nicht abgefangen werden: ") +
                        std::strerror(errno));
        }
    }
}

void waitForInterrupt() {
    char byte = 0;
    while (::read(interruptPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace tramkel
