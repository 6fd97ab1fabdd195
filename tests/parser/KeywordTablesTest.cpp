/*
 * Tests the loading side of the parser: how loadFile reads keyword lines, how loadStoreName splits
 * name from icon id, and what parser::init() and parser::clear() do to the shared state. Files are
 * written into the fixture's folder, which the parser was given in SetUp, and are read back by
 * bare file name. The Init tests also pin down when init rereads a file and when it keeps the
 * table it already holds, by comparing table pointers across calls.
 */
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ParserFixture.h"
#include "parser/ParserEngine.h"

namespace {

using parser::KeywordTable;
using parser::ParserState;
using parser::state;

std::string repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Holds one file image, the capacity passed to loadFile, and the entries it must produce.
struct LineCase {
    const char* name;
    std::string bytes;
    int capacity;
    KeywordTable expected;
};

class LoadFile : public ParserFixture {};

// loadFile splits on LF, drops every CR wherever it appears, and keeps spaces and TABs. It stops
// at capacity or at a 0xFF byte, and a NUL ends the current entry. Entries are cut to 99 bytes
// without splitting a multi-byte character: 98 'a' plus the 3-byte 店 would need 101 bytes, so 店 is
// dropped, while 33 店 fill exactly 99. A final LF adds no empty entry, but a blank line before it
// does.
TEST_F(LoadFile, ReadsLinesByTheFileFormat) {
    std::string sixty;
    KeywordTable firstFifty;
    // Writes 60 lines against a capacity of 50, so the expected table keeps key1 to key50.
    for (int i = 1; i <= 60; ++i) {
        sixty += "key" + std::to_string(i) + "\n";
        if (i <= 50) firstFifty.push_back("key" + std::to_string(i));
    }
    const std::vector<LineCase> cases = {
        {"LF", "券号\n订单号\ncode\n", 50, {"券号", "订单号", "code"}},
        {"CR LF reads like LF", "券号\r\n订单号\r\ncode\r\n", 50, {"券号", "订单号", "code"}},
        {"CR dropped anywhere", "a\rb\r\r\nc\n", 50, {"ab", "c"}},
        {"last line without LF", "a\nb", 50, {"a", "b"}},
        {"no trailing empty entry", "a\nb\n", 50, {"a", "b"}},
        {"empty line in the middle", "a\n\nb\n", 50, {"a", "", "b"}},
        {"empty line at the end", "a\n\n", 50, {"a", ""}},
        {"only a line feed", "\n", 50, {""}},
        {"empty file", "", 50, {}},
        {"spaces and TABs kept", " a\tb \n", 50, {" a\tb "}},
        {"0xFF ends reading",
         "a\nb\xFF"
         "c\nd\n",
         50,
         {"a", "b"}},
        {"capacity 50 of 60 lines", sixty, 50, firstFifty},
        {"capacity reached by the last line", "a\nb", 1, {"a"}},
        {"NUL ends the entry", std::string("ab\0cd\nx\n", 8), 50, {"ab", "x"}},
        {"over-long ASCII line cut to 99",
         std::string(150, 'x') + "\ny\n",
         50,
         {std::string(99, 'x'), "y"}},
        {"33 CJK characters fit exactly", repeat("店", 33) + "\n", 50, {repeat("店", 33)}},
        {"34th CJK character left out", repeat("店", 34) + "\n", 50, {repeat("店", 33)}},
        {"no half character at the cut", std::string(98, 'a') + "店\n", 50, {std::string(98, 'a')}},
    };
    for (const LineCase& c : cases) {
        writeFile("serialidkeys.txt", c.bytes);
        // The table is seeded with a stale entry, so each row also shows that loadFile replaces
        // the table rather than appending to it.
        KeywordTable table = {"left over"};
        const int count = parser::loadFile("serialidkeys.txt", table, c.capacity);
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(table, c.expected) << c.name;
    }
}

// A missing file returns 0 and still empties the table.
TEST_F(LoadFile, MissingFileGivesEmptyTable) {
    KeywordTable table = {"left over"};
    EXPECT_EQ(parser::loadFile("time.txt", table, 20), 0);
    EXPECT_TRUE(table.empty());
}

// With an empty resource directory, a bare name is not looked up in the working directory even
// though the file sits there. loadFile finds nothing, and init loads no serial keys.
TEST_F(LoadFile, NeverReadsTheWorkingDirectory) {
    writeFile("serialidkeys.txt", "券号\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir());
    parser::setResourceDirectory("");
    KeywordTable table;
    EXPECT_EQ(parser::loadFile("serialidkeys.txt", table, 50), 0);
    parser::init();
    EXPECT_EQ(state().serialIdKeysNum, 0);
    std::filesystem::current_path(previous);
}

// expectedIcon is std::nullopt for a line without a TAB, and an empty string for a TAB with
// nothing after it; the entry keeps that distinction.
struct StoreNameCase {
    const char* name;
    std::string line;
    std::string expectedName;
    std::optional<std::string> expectedIcon;
};

// Only the first TAB splits the line, so later TABs stay in the icon id. The icon id is cut to 19
// bytes on a character boundary, so seven 3-byte 图 (21 bytes) keep six (18 bytes). A CR LF ending
// leaves no CR in the icon id.
TEST_F(LoadFile, StoreNameLinesSplitAtTheFirstTab) {
    const std::vector<StoreNameCase> cases = {
        {"no TAB: no icon id", "大众点评团\n", "大众点评团", std::nullopt},
        {"TAB and two digits", "美团网\t01\n", "美团网", "01"},
        {"TAB and nothing: empty icon id", "糯米网\t\n", "糯米网", ""},
        {"second TAB belongs to the icon id", "a\tb\tc\n", "a", "b\tc"},
        {"icon id cut to 19 bytes", "店\t0123456789012345678901234\n", "店", "0123456789012345678"},
        {"icon id cut before a split character", "店\t" + repeat("图", 7) + "\n", "店",
         repeat("图", 6)},
        {"CR LF line", "拉手网\t07\r\n", "拉手网", "07"},
    };
    for (const StoreNameCase& c : cases) {
        writeFile("storename.txt", c.line);
        // ASSERT rather than EXPECT, so front() is never called on an empty list.
        ASSERT_EQ(parser::loadStoreName("storename.txt", 10000), 1) << c.name;
        const parser::StoreNameEntry& entry = state().storeNameList->entries().front();
        EXPECT_EQ(entry.name, c.expectedName) << c.name;
        EXPECT_EQ(entry.iconId, c.expectedIcon) << c.name;
    }
}

// Each entry is printed as name, TAB, icon id, LF. Nothing is printed after the TAB when there is
// no icon id, so an entry without one and one with an empty id look the same here.
TEST_F(LoadFile, StoreNameListingGoesToTheDebugOutput) {
    writeFile("storename.txt", "美团网\t01\n大众点评团\n糯米网\t\n");
    DebugCapture capture;
    EXPECT_EQ(parser::loadStoreName("storename.txt", 10000), 3);
    EXPECT_EQ(capture.text(), "美团网\t01\n大众点评团\t\n糯米网\t\n");
}

class Init : public ParserFixture {};

// init clears every working field and both date fields, then counts each table; "a\nb\tc\n" counts
// as 2 store names.
TEST_F(Init, ResetsWorkingFieldsAndCountsTheTables) {
    ParserState& s = state();
    std::strcpy(s.storeName, "old");
    std::strcpy(s.title, "old");
    std::strcpy(s.iconId, "old");
    std::strcpy(s.serialId, "old");
    std::strcpy(s.passWord, "old");
    s.valid = 1;
    s.expire = 2;
    load({.storeNames = "a\nb\tc\n",
          .timeRegex = "年#月\n-#-\n",
          .timeTags = "有效期\n",
          .serialIdKeys = "券号\n订单号\n序列号\n",
          .findTitleKeys = "购买了\n"});
    EXPECT_STREQ(s.storeName, "");
    EXPECT_STREQ(s.title, "");
    EXPECT_STREQ(s.iconId, "");
    EXPECT_STREQ(s.serialId, "");
    EXPECT_STREQ(s.passWord, "");
    EXPECT_EQ(s.valid, 0);
    EXPECT_EQ(s.expire, 0);
    EXPECT_EQ(s.storeNameNum, 2);
    EXPECT_EQ(s.timeRegexNum, 2);
    EXPECT_EQ(s.timeTagNum, 1);
    EXPECT_EQ(s.serialIdKeysNum, 3);
    EXPECT_EQ(s.findTitleKeysNum, 1);
}

// Without time.txt, init holds zero patterns, so the tagged date is not read and expire stays 0.
TEST_F(Init, MissingTimeFileLeavesNoPatterns) {
    load({.timeRegex = std::nullopt, .timeTags = "有效期\n"});
    EXPECT_EQ(state().timeRegexNum, 0);
    parser::getTime("有效期至2012年5月31日");  // no patterns: only the fallback could help
    EXPECT_EQ(state().expire, 0);
}

// clear drops the tables but keeps the counts. The extractors then treat the null tables as empty
// instead of trusting the counts.
TEST_F(Init, ClearReleasesTablesAndKeepsCounts) {
    load({.storeNames = "美团网\n", .serialIdKeys = "券号\n"});
    parser::clear();
    EXPECT_EQ(state().storeNameNum, 1);
    EXPECT_EQ(state().serialIdKeysNum, 1);
    EXPECT_EQ(state().storeNameList, nullptr);
    EXPECT_EQ(state().serialIdKeys, nullptr);
    parser::findStoreName("美团网");  // released tables find nothing and touch nothing
    parser::getSerialId("券号123");
    EXPECT_STREQ(state().storeName, "");
    EXPECT_STREQ(state().serialId, "");
}

// An edit made right after a parse, even one that keeps the file's size and lands in the same
// clock tick, is seen by the next parse.
TEST_F(Init, SeesAnEditAtTheNextInit) {
    // Each replacement file has the same byte count as the one it replaces: both storename lines
    // are 13 bytes and both time patterns 8. It is written in the same tick of the fixed clock, so
    // only the content differs.
    load({.storeNames = "美团网\t01\n",
          .timeRegex = "年#月\n",
          .timeTags = "有效期\n",
          .serialIdKeys = "券号\n",
          .findTitleKeys = "购买了\n"});
    writeFile("storename.txt", "拉手网\t02\n");
    writeFile("time.txt", "月#日\n");
    writeFile("timetag.txt", "截止期\n");
    writeFile("serialidkeys.txt", "序号\n");
    writeFile("findtitlekeys.txt", "团购了\n");
    parser::init();
    EXPECT_EQ(state().storeNameList->entries().front().name, "拉手网");
    EXPECT_EQ(state().timeRegex->front(), "月#日");
    EXPECT_EQ(state().timeTags->front(), "截止期");
    EXPECT_EQ(state().serialIdKeys->front(), "序号");
    EXPECT_EQ(state().findTitleKeys->front(), "团购了");

    // Removing a file after it was loaded drops its table at the next init, leaving a count of 0.
    std::filesystem::remove(dir() / "serialidkeys.txt");
    parser::init();
    EXPECT_EQ(state().serialIdKeysNum, 0);
}

// Files left alone for a while are not read again; an edit after that is still seen.
TEST_F(Init, KeepsTheTablesOfSettledFilesUntilTheyChange) {
    // The 2.1 s sleep ages the files before the init whose tables are captured. After clear and a
    // second init, the same table objects come back, shown by pointer equality.
    load({.storeNames = "美团网\t01\n", .serialIdKeys = "券号\n"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    parser::init();
    const parser::StoreNameTable* storeNames = state().storeNameList.get();
    const KeywordTable* serialKeys = state().serialIdKeys.get();
    parser::clear();
    parser::init();
    EXPECT_EQ(state().storeNameList.get(), storeNames);
    EXPECT_EQ(state().serialIdKeys.get(), serialKeys);

    // Rewriting storename.txt rereads that table only; the serial key table keeps its address.
    writeFile("storename.txt", "拉手网\t02\n");
    parser::init();
    EXPECT_EQ(state().storeNameList->entries().front().name, "拉手网");
    EXPECT_EQ(state().serialIdKeys.get(), serialKeys);

    // The same folder spelled differently counts as a new resource directory, so the serial keys
    // are read again into a new table with the same content.
    parser::setResourceDirectory(dir().string() + "/.");
    parser::init();
    EXPECT_NE(state().serialIdKeys.get(), serialKeys);
    EXPECT_EQ(state().serialIdKeys->front(), "券号");
}

}  // namespace
