/*
 * Checks the device identifier that Device keeps in a device-id file in the data folder, and the
 * system version it reports. Before each test the fixture points Paths' data folder at a fresh
 * temporary folder, and after it restores the old one, so every test starts without an identifier
 * file. The tests cover making, reading back, replacing and adopting an identifier.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/Device.h"
#include "platform/Paths.h"

namespace {

using platform::Device;
using platform::Paths;

// Gives an empty array when the file cannot be opened, so a missing identifier file fails the
// comparisons that use it.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open ends only this helper, not the calling test, because GoogleTest's fatal
    // assertions return from the function they are in.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test points the data folder at its own temporary folder and puts the old one back.
class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        previous = Paths::documentsDir();
        Paths::setDocumentsDir(folder.path());
    }
    void TearDown() override { Paths::setDocumentsDir(previous); }

    QString idFile() const { return QDir(folder.path()).filePath(QStringLiteral("device-id")); }

    // Made before SetUp runs and removed with its contents when the fixture is destroyed, which is
    // after TearDown has restored the old folder.
    QTemporaryDir folder;
    QString previous;
};

TEST_F(DeviceTest, IdentifierIsMadeOnceAndKeptInTheDataFolder) {
    const QString id = Device::uniqueIdentifier();
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    // The identifier is the bare UUID text, without the braces that QUuid's default string form
    // adds.
    EXPECT_FALSE(id.contains(u'{'));
    EXPECT_EQ(Device::uniqueIdentifier(), id);
    EXPECT_EQ(readFile(idFile()).trimmed(), id.toLatin1());
}

TEST_F(DeviceTest, AKeptIdentifierIsReadBackAndAnotherFolderHasItsOwn) {
    const QByteArray kept = "0f8fad5b-d9cb-469f-a165-70867728950e";
    writeFile(idFile(), kept + '\n');
    EXPECT_EQ(Device::uniqueIdentifier(), QString::fromLatin1(kept));

    QTemporaryDir other;
    Paths::setDocumentsDir(other.path());
    const QString fresh = Device::uniqueIdentifier();
    // A folder without an identifier file gets a newly made identifier, not the one kept in the
    // other folder.
    EXPECT_NE(fresh, QString::fromLatin1(kept));
    EXPECT_FALSE(QUuid::fromString(fresh).isNull());
}

TEST_F(DeviceTest, AnUnreadableIdentifierFileIsReplaced) {
    writeFile(idFile(), "not an identifier");
    const QString id = Device::uniqueIdentifier();
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    EXPECT_EQ(readFile(idFile()).trimmed(), id.toLatin1());
}

TEST(DeviceSystemVersion, IsTheOperatingSystemVersion) {
    EXPECT_FALSE(Device::systemVersion().isEmpty());
    EXPECT_EQ(Device::systemVersion(), QSysInfo::productVersion());
}

TEST_F(DeviceTest, AnAdoptedIdentifierIsKeptPrivatelyAndUsedFromThenOn) {
    const QString own = Device::uniqueIdentifier();
    const QString adopted = QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c34");
    ASSERT_TRUE(Device::adoptIdentifier(adopted));
    EXPECT_EQ(Device::uniqueIdentifier(), adopted);
    EXPECT_EQ(readFile(idFile()), adopted.toLatin1() + '\n');
    // Read and written by its owner only: no group or other bits.
    const QFileDevice::Permissions permissions = QFile::permissions(idFile());
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(permissions & 0x00FF, 0);

    // What is not an identifier changes nothing.
    EXPECT_FALSE(Device::adoptIdentifier(QStringLiteral("09cc5a7e&sn=x")));
    EXPECT_EQ(Device::uniqueIdentifier(), adopted);
    // Shows that adopting replaced an identifier that had already been made and written.
    EXPECT_NE(own, adopted);
}

}  // namespace
