#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Qt keeps the file dialog's history and its caches for the user: the tests' go into the
    // build tree. (The discovered tests' properties cannot carry a list of variables.)
    for (const char* kind : {"CONFIG", "CACHE", "DATA", "STATE"}) {
        const QByteArray folder = QByteArray(TRAMKEL_TEST_HOME "/") + QByteArray(kind).toLower();
        qputenv("XDG_" + QByteArray(kind) + "_HOME", folder);
    }
    // Qt's runtime folder must belong to the user alone.
    const QByteArray runtime = TRAMKEL_TEST_HOME "/runtime";
    QDir().mkpath(QString::fromUtf8(runtime));
    QFile::setPermissions(QString::fromUtf8(runtime),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // Run headless unless the caller chose a platform, e.g. xcb to watch the window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
