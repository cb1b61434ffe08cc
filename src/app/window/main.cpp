#include <QApplication>

#include "app/window/failure_handler.h"
#include "app/window/uMain.h"
#include "app/window/window_services.h"

// Command-line arguments are left to Qt; tramkel itself takes none.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Only the name: a display name would be appended to every other window's caption, the
    // "Informationen" box's included.
    QApplication::setApplicationName(QString::fromUtf8(tramkel::window::kApplicationTitle));

    tramkel::window::DesktopServices desktop;
    tramkel::window::TfrmMain frmMain(desktop);
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    return QApplication::exec();
}
