#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/Paths.h"

namespace {

TEST(Paths, OverrideWinsOverEnvironment) {
    QTemporaryDir fromEnv;
    QTemporaryDir fromFlag;
    qputenv("VIDI_RESOURCES", fromEnv.path().toUtf8());
    EXPECT_EQ(platform::Paths::resourcesDir(), fromEnv.path());
    platform::Paths::setResourcesDir(fromFlag.path());
    EXPECT_EQ(platform::Paths::resourcesDir(), fromFlag.path());
    platform::Paths::setResourcesDir(QString());
    qunsetenv("VIDI_RESOURCES");
}

TEST(Paths, ResourceLookupNamesOnlyExistingFiles) {
    QTemporaryDir dir;
    platform::Paths::setResourcesDir(dir.path());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("time.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(platform::Paths::pathForResource(QStringLiteral("time.txt")), file.fileName());
    EXPECT_TRUE(platform::Paths::pathForResource(QStringLiteral("timetag.txt")).isEmpty());
    platform::Paths::setResourcesDir(QString());
}

// Where a program finds its resources, from the folders that exist around it: the build
// folder ("resources" beside the program), an installed tree (bin/ and share/vidi/), or
// neither (a program copied away from its tree falls back to the install prefix).
TEST(Paths, DefaultResourcesFollowTheProgramsLayout) {
    struct Case {
        const char* name;
        QStringList folders;   // made under a fresh root
        const char* programIn; // the executable's folder, under the root
        QString expected;      // under the root, or absolute
    };
    const QString prefixed = QStringLiteral(VIDI_INSTALLED_RESOURCES);
    const Case cases[] = {
        {"build folder", {"build/bin/resources"}, "build/bin", "build/bin/resources"},
        {"installed tree", {"usr/bin", "usr/share/vidi"}, "usr/bin", "usr/share/vidi"},
        {"moved tree", {"opt/x/bin", "opt/x/share/vidi"}, "opt/x/bin", "opt/x/share/vidi"},
        {"beside wins over installed",
         {"usr/bin/resources", "usr/share/vidi"}, "usr/bin", "usr/bin/resources"},
        {"nothing around it", {"elsewhere/bin"}, "elsewhere/bin", prefixed},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        const QDir rootDir(root.path());
        for (const QString& folder : c.folders) ASSERT_TRUE(rootDir.mkpath(folder)) << c.name;
        const QString expected = QDir::isAbsolutePath(c.expected)
                                     ? c.expected
                                     : rootDir.filePath(c.expected);
        EXPECT_EQ(platform::Paths::defaultResourcesDir(rootDir.filePath(c.programIn)), expected)
            << c.name;
    }
}

TEST(Paths, DataFolderIsCreatedWhereTheEnvironmentSays) {
    QTemporaryDir base;
    const QString wanted = QDir(base.path()).filePath(QStringLiteral("nested/data"));
    qputenv("VIDI_DATA_DIR", wanted.toUtf8());
    EXPECT_EQ(platform::Paths::documentsDir(), wanted);
    EXPECT_TRUE(QDir(wanted).exists());
    qunsetenv("VIDI_DATA_DIR");
}

}  // namespace
