#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstring>
#include <initializer_list>

#include "app/window/failure_handler.h"
#include "app/window/uMain.h"
#include "app/window/window_services.h"

namespace {

void nameApplication() {
    // Only the name: a display name would be appended to every other window's caption, the
    // "Informationen" box's included.
    QCoreApplication::setApplicationName(QString::fromUtf8(tramkel::window::kApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAMKEL_VERSION));
}

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Turns a GPX file into a web map: a POI file and an HTML page."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The GPX files or zips to start with."),
                                 QStringLiteral("[FILE...]"));
}

/// Whether one of `options` stands among the arguments before a "--".
bool asksFor(int argc, char* argv[], std::initializer_list<const char*> options) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char* option : options) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

/// --help, --help-all and --version are answered before the window's application connects to a
/// display, so they work over SSH and wherever no desktop runs. Returns only when they are not
/// asked for.
void answerWithoutDisplay(int argc, char* argv[]) {
    if (asksFor(argc, argv, {"--help-all"})) {
        // The whole help lists the options of Qt's window application, which only that
        // application knows: it is made on Qt's platform that needs no display.
        qputenv("QT_QPA_PLATFORM", "minimal");
        QApplication application(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        describe(parser);
        parser.process(application);  // answers --help-all and ends the program
        return;
    }
    if (!asksFor(argc, argv, {"-h", "--help", "-?", "-v", "--version"})) {
        return;
    }
    QCoreApplication application(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    describe(parser);
    // A mistake beside them (Qt's own display options, say) is not theirs to report.
    static_cast<void>(parser.parse(QCoreApplication::arguments()));
    // In the order Qt's own processing answers them; each ends the program.
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }
    parser.showHelp(0);
}

}  // namespace

// Qt takes its own options (-platform, -style, ...) first; tramkel takes the GPX files and zips
// that the desktop entry and "Open with" hand over.
int main(int argc, char* argv[]) {
    answerWithoutDisplay(argc, argv);
    QApplication application(argc, argv);
    nameApplication();
    // Wayland matches the window to the desktop entry, and its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tramkel"));

    QCommandLineParser parser;
    describe(parser);
    parser.process(application);
    const QStringList files = parser.positionalArguments();

    tramkel::window::DesktopServices desktop;
    tramkel::window::TfrmMain frmMain(desktop);
    if (!files.isEmpty()) {
        frmMain.openGpxFiles(files);
    }
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    return QApplication::exec();
}
