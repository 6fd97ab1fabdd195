#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/Paths.h"

// Transfers need an event loop, so the tests run inside a QCoreApplication. The data folder
// (where the device identifier is kept) is a fresh temporary folder, never the user's.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const QTemporaryDir dataDir;
    platform::Paths::setDocumentsDir(dataDir.path());
    return RUN_ALL_TESTS();
}
