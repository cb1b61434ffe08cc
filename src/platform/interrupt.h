#pragma once

namespace tramkel {

/// From now on Ctrl+C and the system's request to end the program (SIGINT and SIGTERM; on
/// Windows the console's control events) no longer end it at once but are kept for
/// waitForInterrupt(), so that it can close what it holds first. Throws Error when they cannot
/// be caught.
void catchInterrupts();

/// Returns once one of them has come since catchInterrupts(), at once when one already has.
void waitForInterrupt();

}  // namespace tramkel
