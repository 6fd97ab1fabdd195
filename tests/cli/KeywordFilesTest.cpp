// The keyword files we ship, checked against the rules the parser reads them by: a stray
// blank line, a CR, a comment or a short name placed before a longer one silently changes
// what every message parses to.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <string>

#include <gtest/gtest.h>

namespace {

struct KeywordFile {
    const char* name;
    int capacity;  // entries the parser reads at most
};

const KeywordFile kFiles[] = {
    {"storename.txt", 10000}, {"time.txt", 20},          {"timetag.txt", 20},
    {"serialidkeys.txt", 50}, {"findtitlekeys.txt", 50},
};

// The files whose lookups take the first entry in file order that occurs in a sentence.
const KeywordFile kFirstMatchFiles[] = {
    {"storename.txt", 10000}, {"serialidkeys.txt", 50}, {"findtitlekeys.txt", 50}};

void PrintTo(const KeywordFile& file, std::ostream* out) {
    *out << file.name;
}

QByteArray readShipped(const char* name) {
    QFile file(QStringLiteral(VIDI_SOURCE_RESOURCES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The entries as the parser sees them: one per line feed; the last line feed adds none.
QList<QByteArray> entries(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The lookup key of an entry: a store-name line holds the name, a TAB and the icon id.
QByteArray key(const QByteArray& entry) {
    const qsizetype tab = entry.indexOf('\t');
    return tab < 0 ? entry : entry.left(tab);
}

std::string fileTestName(const testing::TestParamInfo<KeywordFile>& info) {
    return QString::fromLatin1(info.param.name).section(u'.', 0, 0).toStdString();
}

class KeywordFilesTest : public testing::TestWithParam<KeywordFile> {};

TEST_P(KeywordFilesTest, EntriesFollowTheLineFormat) {
    const KeywordFile& file = GetParam();
    const QByteArray bytes = readShipped(file.name);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith('\n')) << "the last entry needs its line feed";
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_FALSE(bytes.contains('\xFF')) << "0xFF ends reading";
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError()) << "keywords must be UTF-8 to match the messages";

    const QList<QByteArray> lines = entries(bytes);
    EXPECT_LE(lines.size(), file.capacity);
    QSet<QByteArray> seen;
    for (const QByteArray& entry : lines) {
        // An empty entry occurs in every sentence; blanks would be part of the keyword.
        EXPECT_FALSE(key(entry).isEmpty()) << file.name << ": empty entry";
        EXPECT_EQ(entry, entry.trimmed())
            << file.name << ": blanks around '" << entry.toStdString() << "'";
        EXPECT_LE(entry.size(), 99) << entry.toStdString();
        EXPECT_FALSE(seen.contains(key(entry))) << "twice: " << entry.toStdString();
        seen.insert(key(entry));
    }
}

class FirstMatchFilesTest : public testing::TestWithParam<KeywordFile> {};

TEST_P(FirstMatchFilesTest, NoEntryHidesALaterOne) {
    const KeywordFile& file = GetParam();
    const QList<QByteArray> lines = entries(readShipped(file.name));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            EXPECT_FALSE(key(lines[j]).contains(key(lines[i])))
                << file.name << ": '" << key(lines[i]).toStdString() << "' comes before '"
                << key(lines[j]).toStdString() << "', so the longer one never matches";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, KeywordFilesTest, testing::ValuesIn(kFiles), fileTestName);

INSTANTIATE_TEST_SUITE_P(Shipped, FirstMatchFilesTest, testing::ValuesIn(kFirstMatchFiles),
                         fileTestName);

TEST(ShippedStoreNames, ManyShopsAndOnlyIconIdsWithABadge) {
    const QList<QByteArray> lines = entries(readShipped("storename.txt"));
    EXPECT_GE(lines.size(), 300);
    QSet<QByteArray> icons;
    for (const QByteArray& entry : lines) {
        EXPECT_LE(entry.count('\t'), 1) << entry.toStdString();
        if (!entry.contains('\t')) continue;
        const QByteArray icon = entry.mid(entry.indexOf('\t') + 1);
        EXPECT_FALSE(icon.isEmpty()) << entry.toStdString();
        EXPECT_LE(icon.size(), 19) << entry.toStdString();
        icons.insert(icon);
    }
    // Every icon id needs a drawn badge: only the ids 01 to 26 have one.
    EXPECT_GE(icons.size(), 1);
    for (const QByteArray& icon : icons) {
        bool isNumber = false;
        const int id = icon.toInt(&isNumber);
        EXPECT_TRUE(isNumber && icon.size() == 2 && id >= 1 && id <= 26) << icon.toStdString();
    }
}

TEST(ShippedSerialKeys, HoldNoAsciiLettersOrDigits) {
    // The serial scan starts at the key itself: its letters and digits would open the serial.
    for (const QByteArray& entry : entries(readShipped("serialidkeys.txt"))) {
        for (const char c : entry) {
            const bool asciiAlnum =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            EXPECT_FALSE(asciiAlnum) << entry.toStdString();
        }
    }
}

TEST(ShippedDatePatterns, FullDatesComeBeforeDatesWithoutYear) {
    // A one-part pattern reads month and day only; tried first, it would give a full date
    // the current year instead of its own.
    bool sawOnePart = false;
    for (const QByteArray& entry : entries(readShipped("time.txt"))) {
        const QList<QByteArray> parts = entry.split('#');
        ASSERT_LE(parts.size(), 2) << entry.toStdString();
        for (const QByteArray& part : parts) {
            EXPECT_FALSE(part.isEmpty()) << entry.toStdString();
            EXPECT_LE(part.size(), 19) << entry.toStdString();
        }
        if (parts.size() == 1) sawOnePart = true;
        EXPECT_FALSE(sawOnePart && parts.size() == 2)
            << "'" << entry.toStdString() << "' follows a pattern without year";
    }
}

}  // namespace
