#pragma once

#include <exception>
#include <utility>

#include "app/window/window_services.h"

namespace tramkel::window {

/// The application's title: the window caption and the caption of the error box.
inline constexpr char kApplicationTitle[] = "tramkel";

/// Shows `message` in the error box, with the full stop the box adds to failure texts.
void reportFailure(WindowServices& services, const char* message) noexcept;

/// Runs one event handler. Every entry from Qt's event loop into tramkel's code goes through
/// here, so a failure ends only the handler that raised it: it is shown in the error box and
/// never unwinds through Qt, and the window stays usable.
template <class Handler>
void runHandler(WindowServices& services, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        reportFailure(services, failure.what());
    } catch (...) {
        reportFailure(services, "Unbekannter Fehler");
    }
}

}  // namespace tramkel::window
