#include <QApplication>
#include <QCommandLineParser>

#include "app/window/failure_handler.h"
#include "app/window/uMain.h"
#include "app/window/window_services.h"

// Qt takes its own options (-platform, -style, ...) first; tramkel takes one GPX file, which
// the desktop entry and "Open with" hand over.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Only the name: a display name would be appended to every other window's caption, the
    // "Informationen" box's included.
    QApplication::setApplicationName(QString::fromUtf8(tramkel::window::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(TRAMKEL_VERSION));
    // Wayland matches the window to the desktop entry, and its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tramkel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns a GPX file into a web map: a POI file and an HTML page."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("GPXFILE"),
                                 QStringLiteral("The GPX file to start with."),
                                 QStringLiteral("[GPXFILE]"));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        parser.showHelp(2);
    }

    tramkel::window::DesktopServices desktop;
    tramkel::window::TfrmMain frmMain(desktop);
    if (!files.isEmpty()) {
        frmMain.openGpxFile(files.constFirst());
    }
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    return QApplication::exec();
}
