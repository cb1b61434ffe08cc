#include "app/window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tramkel::window {

namespace {

/// Qt's German texts, loaded once per application, which owns them; empty where the system
/// lacks them (Debian: qt6-translations-l10n), and Qt's dialogs then stay English.
QTranslator* germanQtTexts() {
    static QPointer<QTranslator> translator;
    if (!translator) {
        translator = new QTranslator(QCoreApplication::instance());
        static_cast<void>(translator->load(QStringLiteral("qtbase_de"),
                                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
    return translator;
}

}  // namespace

void useQtTranslations(InterfaceLanguage language) {
    QTranslator* german = germanQtTexts();
    // Removed first, so that it is never installed twice.
    QCoreApplication::removeTranslator(german);
    if (language == InterfaceLanguage::German && !german->isEmpty()) {
        QCoreApplication::installTranslator(german);
    }
}

}  // namespace tramkel::window
