#include "app/window/failure_handler.h"

#include <QString>

#include "app/export_run.h"

namespace tramkel::window {

void reportFailure(WindowServices& services, const char* message) noexcept {
    try {
        services.showError(QString::fromUtf8(kApplicationTitle),
                           QString::fromStdString(tramkel::failureText(message)));
    } catch (...) {
        // Nothing is left to tell the user with; the handler has ended all the same.
    }
}

}  // namespace tramkel::window
