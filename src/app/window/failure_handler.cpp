#include "app/window/failure_handler.h"

namespace tramkel::window {

void reportFailure(WindowServices& services, const char* message) noexcept {
    ServicesDesktop desktop(services);
    reportFailure(static_cast<WindowDesktop&>(desktop), message);
}

}  // namespace tramkel::window
