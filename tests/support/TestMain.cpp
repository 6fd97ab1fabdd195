// The main() of every test program that needs a Qt application object. What differs between
// programs is chosen in CMake (vidi_add_gtest's MAIN and FRESH_DATA_DIR):
//   VIDI_TEST_WIDGETS         a QApplication on the offscreen platform (unless the caller chose
//                             one)
//   VIDI_TEST_GUI             a QGuiApplication (images, fonts), offscreen in the same way;
//                             with neither, a QCoreApplication, for event loops and Qt SQL
//   VIDI_TEST_WEB_ENGINE      the web engine may start: its sandbox refuses to run as root (CI)
//                             and the tests load only loopback pages, so it is off unless the
//                             caller decided; the engine wants shared OpenGL contexts
//   VIDI_TEST_FRESH_DATA_DIR  the data folder is a fresh temporary folder, never the user's

#include <gtest/gtest.h>

#if defined(VIDI_TEST_WIDGETS)
#include <QApplication>
#elif defined(VIDI_TEST_GUI)
#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif

#if defined(VIDI_TEST_FRESH_DATA_DIR)
#include <QTemporaryDir>

#include "platform/Paths.h"
#endif

namespace {

[[maybe_unused]] void setDefault(const char* name, const QByteArray& value) {
    if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(VIDI_TEST_WIDGETS) || defined(VIDI_TEST_GUI)
    setDefault("QT_QPA_PLATFORM", "offscreen");
#endif
#if defined(VIDI_TEST_WEB_ENGINE)
    setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    testing::InitGoogleTest(&argc, argv);
    // Some programs leave threads running (Qt's D-Bus thread, say); a death test forked from
    // a process with threads may hang, so death tests start the program afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(VIDI_TEST_WIDGETS)
    QApplication app(argc, argv);
#elif defined(VIDI_TEST_GUI)
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
#if defined(VIDI_TEST_FRESH_DATA_DIR)
    const QTemporaryDir dataDir;
    platform::Paths::setDocumentsDir(dataDir.path());
#endif
    return RUN_ALL_TESTS();
}
