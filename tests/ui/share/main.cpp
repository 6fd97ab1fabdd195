#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Paths.h"

// Screens are drawn offscreen unless the caller chose a platform. The web engine runs
// here too: as root (CI) its sandbox refuses to start, and the pages it loads come from
// the loopback fixture only, so the sandbox is switched off unless the caller decided.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const QTemporaryDir dataDir;
    platform::Paths::setDocumentsDir(dataDir.path());
    return RUN_ALL_TESTS();
}
