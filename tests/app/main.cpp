#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/Paths.h"

// Offscreen unless told otherwise; the data folder (the device identifier sent with the
// activation) is a fresh temporary folder, never the user's.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const QTemporaryDir dataDir;
    platform::Paths::setDocumentsDir(dataDir.path());
    return RUN_ALL_TESTS();
}
