#pragma once

#include <utility>

#include "app/window/window_services.h"
#include "app/window_logic.h"

namespace tramkel::window {

/// Shows `message` in the error box, with the full stop the box adds to failure texts.
void reportFailure(WindowServices& services, const char* message) noexcept;

/// Runs one event handler. Every entry from Qt's event loop into tramkel's code goes through
/// here, so a failure ends only the handler that raised it: it is shown in the error box and
/// never unwinds through Qt, and the window stays usable.
template <class Handler>
void runHandler(WindowServices& services, Handler&& handler) noexcept {
    runGuarded(std::forward<Handler>(handler),
               [&services](const char* message) { reportFailure(services, message); });
}

}  // namespace tramkel::window
