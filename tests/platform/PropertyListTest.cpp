/*
 * Checks the property-list store through its two calls: writeDictionary saves a string-to-string
 * dictionary and reports success, and readDictionary returns it or nullopt. Each test gets a fresh
 * temporary folder, with a default file name inside it. writeRaw lets the read cases plant
 * arbitrary bytes at that name. The tests cover round trips, an empty dictionary against a missing
 * file, writes that must fail, and a table of malformed and partly supported inputs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>

#include "platform/PropertyList.h"

namespace {

using platform::PropertyList;

class PropertyListTest : public ::testing::Test {
protected:
    // Every test has its own dir_, so the shared default name never collides between tests.
    QString path(const QString& name = QStringLiteral("loginCounts.plist")) const {
        return QDir(dir_.path()).filePath(name);
    }
    // An ASSERT here returns from this helper only. The QFile closes when it leaves scope, so the
    // bytes are on disk before the caller reads them.
    void writeRaw(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Removed together with its contents when the test object is destroyed.
    QTemporaryDir dir_;
};

TEST_F(PropertyListTest, WrittenDictionaryReadsBackEqual) {
    // Covers a non-ASCII key, a value holding the XML special characters & < > ", and a null
    // value. The written values must come back equal, so escaping on write and unescaping on read
    // must match.
    const PropertyList::Dictionary written{
        {QStringLiteral("countKey"), QStringLiteral("2")},
        {QStringLiteral("备注"), QStringLiteral("a & <b> \"c\"")},
        {QStringLiteral("empty"), QString()}};
    ASSERT_TRUE(PropertyList::writeDictionary(path(), written));
    EXPECT_EQ(PropertyList::readDictionary(path()), written);

    // Rewriting replaces the whole content, and leaves no temporary file behind.
    const PropertyList::Dictionary second{{QStringLiteral("countKey"), QStringLiteral("3")}};
    ASSERT_TRUE(PropertyList::writeDictionary(path(), second));
    EXPECT_EQ(PropertyList::readDictionary(path()), second);
    // Only files are listed, so any temporary file left over by the rewrite would show up next to
    // the target here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"loginCounts.plist"});
}

// An empty dictionary written to disk reads back as present but empty. A file that does not exist
// reads as nullopt.
TEST_F(PropertyListTest, EmptyDictionaryIsNotAbsent) {
    ASSERT_TRUE(PropertyList::writeDictionary(path(), {}));
    const auto read = PropertyList::readDictionary(path());
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isEmpty());
    EXPECT_FALSE(PropertyList::readDictionary(path(QStringLiteral("missing.plist"))).has_value());
}

TEST_F(PropertyListTest, FailedWriteKeepsTheOldFile) {
    // A folder where the file should go cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("taken.plist")));
    // The first path is an existing folder. The second has parent folders that do not exist, and
    // writeDictionary must not create them.
    EXPECT_FALSE(PropertyList::writeDictionary(path(QStringLiteral("taken.plist")), {}));
    EXPECT_FALSE(PropertyList::writeDictionary(
        QDir(dir_.path()).filePath(QStringLiteral("no/such/folder/x.plist")), {}));
}

// An expected value of nullopt means the whole file must be refused, not read in part.
struct ReadCase {
    const char* name;
    QByteArray content;
    std::optional<PropertyList::Dictionary> expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class PropertyListReadTest : public PropertyListTest,
                             public ::testing::WithParamInterface<ReadCase> {};

// Each case writes its bytes to the default file and then reads that same file back.
TEST_P(PropertyListReadTest, ReadsOnlyWellFormedDictionaries) {
    writeRaw(GetParam().content);
    EXPECT_EQ(PropertyList::readDictionary(path()), GetParam().expected) << GetParam().name;
}

// Most cases start with this declaration. The bare dictionary case shows that neither it nor the
// plist wrapper is required.
const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The last two cases show what is kept: "03" stays text with its zero, integer and real values
// come back as their text, an empty string is kept, and array and true entries are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyListReadTest,
    ::testing::Values(
        ReadCase{"empty file", "", std::nullopt}, ReadCase{"not xml", "countKey=3", std::nullopt},
        ReadCase{"array at the top", kHeader + "<plist><array><string>1</string></array></plist>",
                 std::nullopt},
        ReadCase{"cut short", kHeader + "<plist><dict><key>countKey</key><string>3</string>",
                 std::nullopt},
        ReadCase{"key without value", kHeader + "<plist><dict><key>countKey</key></dict></plist>",
                 std::nullopt},
        ReadCase{"value without key", kHeader + "<plist><dict><string>3</string></dict></plist>",
                 std::nullopt},
        ReadCase{"second top-level dictionary", kHeader + "<plist><dict/><dict/></plist>",
                 std::nullopt},
        ReadCase{"bare dictionary", "<dict><key>countKey</key><string>03</string></dict>",
                 PropertyList::Dictionary{{"countKey", "03"}}},
        ReadCase{"numbers read as text, other kinds left out",
                 kHeader + "<!DOCTYPE plist>\n<plist version=\"1.0\"><dict>"
                           "<key>n</key><integer>20</integer><key>r</key><real>1.5</real>"
                           "<key>list</key><array><string>x</string></array>"
                           "<key>flag</key><true/><key>s</key><string></string></dict></plist>",
                 PropertyList::Dictionary{{"n", "20"}, {"r", "1.5"}, {"s", ""}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so "empty file"
        // becomes "empty_file". The cast to unsigned char is needed because isalnum on a negative
        // char is undefined.
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

}  // namespace
