#pragma once

namespace tramkel {

/// The language of the window, and of the parts of the output that follow it.
enum class InterfaceLanguage { German, English };

}  // namespace tramkel
