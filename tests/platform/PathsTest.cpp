#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

TEST(Paths, DataFolderIsCreatedWhereTheEnvironmentSays) {
    QTemporaryDir base;
    const QString wanted = QDir(base.path()).filePath(QStringLiteral("nested/data"));
    qputenv("VIDI_DATA_DIR", wanted.toUtf8());
    EXPECT_EQ(platform::Paths::documentsDir(), wanted);
    EXPECT_TRUE(QDir(wanted).exists());
    qunsetenv("VIDI_DATA_DIR");
}

}  // namespace
