#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ParserFixture.h"
#include "parser/ParserEngine.h"
#include "parser/StoreNameMatcher.h"

namespace {

// What the matcher must agree with: one substring search per name, in list order.
int firstMatchByScan(const std::vector<std::string>& names, std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text.find(names[i]) != std::string_view::npos) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& names) {
    return {names.begin(), names.end()};
}

TEST(StoreNameMatcher, FindsTheLowestIndexThatOccurs) {
    const struct {
        std::vector<std::string> names;
        std::string text;
        int expected;
    } cases[] = {
        {{"he", "she", "his", "hers"}, "ushers", 0},
        {{"hers", "she", "he"}, "ushers", 0},
        {{"abcd", "bc"}, "abce", 1},  // reached through a fail link
        {{"bcd", "abcx", "c"}, "abcd", 0},
        {{"美团网", "团"}, "美团", 1},
        {{"x", "", "y"}, "no match here", 1},  // an empty name occurs everywhere
        {{"x"}, "", -1},
        {{}, "anything", -1},
        {{"a", "a"}, "a", 0},
    };
    for (const auto& c : cases) {
        const parser::StoreNameMatcher matcher(viewsOf(c.names));
        EXPECT_EQ(matcher.firstMatch(c.text), c.expected) << c.text;
    }
}

// Names and texts drawn from a small alphabet of ASCII and CJK bytes overlap a lot, which is
// where a multi-pattern matcher goes wrong (fail links, outputs along the suffix chain).
class Generator {
public:
    std::string piece() {
        static const char* const kPieces[] = {"a", "b", "c", "美", "团", "网", "\xE7", "\xBE"};
        return kPieces[std::uniform_int_distribution<int>(0, 7)(random_)];
    }
    std::string word(int maxPieces) {
        std::string s;
        const int n = std::uniform_int_distribution<int>(1, maxPieces)(random_);
        for (int i = 0; i < n; ++i) s += piece();
        return s;
    }
    std::string text(const std::vector<std::string>& names) {
        std::string s;
        const int parts = std::uniform_int_distribution<int>(0, 6)(random_);
        for (int i = 0; i < parts; ++i) {
            if (chance(2)) {
                const std::string& name = names[index(names.size())];
                s += name.substr(0, index(name.size() + 1));  // a name, whole or cut
            } else {
                s += word(3);
            }
        }
        return s;
    }
    bool chance(int oneIn) {
        return std::uniform_int_distribution<int>(0, oneIn - 1)(random_) == 0;
    }
    std::size_t index(std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
    }

private:
    std::mt19937 random_{20120531};
};

TEST(StoreNameMatcher, AgreesWithAScanInListOrder) {
    Generator generate;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> names;
        const int count = round < 10 ? 30 : 2000;
        for (int i = 0; i < count; ++i) names.push_back(generate.word(round < 10 ? 4 : 8));
        const parser::StoreNameMatcher matcher(viewsOf(names));
        for (int i = 0; i < 2000; ++i) {
            const std::string text = generate.text(names);
            ASSERT_EQ(matcher.firstMatch(text), firstMatchByScan(names, text))
                << "round " << round << " text " << text;
        }
    }
}

class FindStoreNameAgainstScan : public ParserFixture {};

// The whole path from storename.txt to the working fields, against the same scans done on
// the lines of the file.
TEST_F(FindStoreNameAgainstScan, GivesTheSameNameAndIconId) {
    Generator generate;
    std::vector<std::string> names;
    std::vector<std::string> icons;
    std::string file;
    for (int i = 0; i < 3000; ++i) {
        names.push_back(generate.word(6));
        icons.push_back(generate.chance(3) ? std::to_string(i) : "");
        file += names.back() + (icons.back().empty() ? "" : "\t" + icons.back()) + "\n";
    }
    writeFile("storename.txt", file);
    parser::init();
    for (int i = 0; i < 5000; ++i) {
        const std::string sentence = generate.text(names);
        parser::state().storeName[0] = '\0';
        parser::state().iconId[0] = '\0';
        parser::findStoreName(sentence.c_str());
        const int expected = firstMatchByScan(names, sentence);
        const std::string expectedName = expected < 0 ? "" : names[expected];
        const std::string expectedIcon = expected < 0 ? "" : icons[expected];
        ASSERT_EQ(parser::state().storeName, expectedName) << sentence;
        ASSERT_EQ(parser::state().iconId, expectedIcon) << sentence;
    }
    // A bracketed name takes the icon id of the last entry of exactly that name that has one.
    for (int i = 0; i < 5000; ++i) {
        const std::string name =
            generate.chance(2) ? names[generate.index(names.size())] : generate.word(6);
        std::string expectedIcon;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (names[k] == name && !icons[k].empty()) expectedIcon = icons[k];
        }
        parser::state().iconId[0] = '\0';
        parser::getStoreName("[", "]", ("[" + name + "]").c_str());
        ASSERT_EQ(parser::state().iconId, expectedIcon) << name;
    }
}

}  // namespace
