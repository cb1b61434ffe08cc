#pragma once

#include "page/language.h"

namespace tramkel::window {

/// Lets Qt's own texts, the buttons and labels of its standard dialogs among them, speak
/// `language`: German from Qt's translations where the system has them, English as Qt's texts
/// are written.
void useQtTranslations(InterfaceLanguage language);

}  // namespace tramkel::window
