#include <windows.h>

#include <string>

#include "platform/error.h"
#include "platform/interrupt.h"

namespace tramkel {
namespace {

HANDLE interrupted = nullptr;

// Runs on a thread the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD) {
    ::SetEvent(interrupted);
    return TRUE;
}

}  // namespace

void catchInterrupts() {
    if (interrupted == nullptr) {
        interrupted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    if (interrupted == nullptr || !::SetConsoleCtrlHandler(onConsoleEvent, TRUE)) {
        throw Error("Strg+C kann nicht abgefangen werden: Fehler " +
                    std::to_string(::GetLastError()));
    }
}

void waitForInterrupt() {
    ::WaitForSingleObject(interrupted, INFINITE);
}

}  // namespace tramkel
