#include <gtest/gtest.h>

#include <QCoreApplication>

// The store uses Qt SQL, which wants an application object.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The reminder cases leave Qt's D-Bus thread running; a death test forked from a
    // process with threads may hang, so death tests start the program afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
