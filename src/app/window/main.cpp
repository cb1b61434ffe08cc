#include <QApplication>

#include "app/window/failure_handler.h"
#include "app/window/uMain.h"
#include "app/window/window_services.h"

// Command-line arguments are left to Qt; tramkel itself takes none.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tramkel::window::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(tramkel::window::kApplicationTitle));

    tramkel::window::DesktopServices desktop;
    tramkel::window::TfrmMain frmMain(desktop);
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    return QApplication::exec();
}
