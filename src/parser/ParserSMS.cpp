#include "parser/ParserSMS.h"

#include <cstring>
#include <string>
#include <vector>

#include "parser/ParserEngine.h"

namespace {

// The most sentences a message is cut into; the last one holds the rest of the text.
constexpr std::size_t kMaxSentences = 301;

static_assert(sizeof(ParsedSMS::storeName) == parser::kStoreNameSize);
static_assert(sizeof(ParsedSMS::title) == parser::kTitleSize);
static_assert(sizeof(ParsedSMS::iconId) == parser::kIconIdSize);
static_assert(sizeof(ParsedSMS::serialId) == parser::kSerialIdSize);
static_assert(sizeof(ParsedSMS::passWord) == parser::kPassWordSize);

// The sentences of `text` in order, each with its terminator; the text after the last
// terminator is the last sentence. Empty when the text holds no terminator at all.
std::vector<std::string> cutIntoSentences(const char* text) {
    std::vector<std::string> sentences;
    const char* rest = text;
    while (*rest != '\0') {
        const bool lastSlot = sentences.size() + 1 >= kMaxSentences;
        const int length = lastSlot ? -1 : parser::getSentence(rest);
        if (length < 0) {
            if (rest == text) return {};
            sentences.emplace_back(rest);
            break;
        }
        sentences.emplace_back(rest, static_cast<std::size_t>(length));
        rest += length;
    }
    return sentences;
}

// Runs the extraction rules over the sentences; each field is taken from the first sentence
// that yields it.
void extractFields(const std::vector<std::string>& sentences) {
    const parser::ParserState& s = parser::state();
    const char* last = sentences.back().c_str();
    parser::getStoreName("【", "】", last);
    if (s.storeName[0] == '\0') parser::getStoreName("[", "]", last);

    for (const std::string& sentence : sentences) {
        const char* text = sentence.c_str();
        parser::debugPrint("sentence is \"%s\"\n", text);
        if (s.storeName[0] == '\0') parser::findStoreName(text);
        if (s.expire == 0) parser::getTime(text);
        if (s.serialId[0] == '\0') parser::getSerialId(text);
        if (s.passWord[0] == '\0') parser::getPassWord(text);
        if (s.title[0] == '\0') parser::getTitle(text);
    }
}

// The working fields as the result, with the verdict: an expiry date and at least two of
// serial number, shop name and title.
ParsedSMS resultFromState() {
    const parser::ParserState& s = parser::state();
    ParsedSMS result;
    std::memset(&result, 0, sizeof result);
    result.expire = s.expire;
    result.valid = s.valid;
    std::memcpy(result.serialId, s.serialId, sizeof result.serialId);
    std::memcpy(result.storeName, s.storeName, sizeof result.storeName);
    std::memcpy(result.passWord, s.passWord, sizeof result.passWord);
    std::memcpy(result.title, s.title, sizeof result.title);
    std::memcpy(result.iconId, s.iconId, sizeof result.iconId);
    const int found = (s.serialId[0] != '\0') + (s.storeName[0] != '\0') + (s.title[0] != '\0');
    result.recognized = s.expire != 0 && found >= 2;
    return result;
}

}  // namespace

ParsedSMS ParserSMS::parse(const char* text) {
    ParsedSMS result;
    std::memset(&result, 0, sizeof result);
    if (text == nullptr) return result;

    parser::init();
    const std::vector<std::string> sentences = cutIntoSentences(text);
    if (!sentences.empty()) {
        extractFields(sentences);
        result = resultFromState();
    }
    parser::clear();
    return result;
}

void ParserSMS::setResourceDirectory(const std::string& dir) {
    parser::setResourceDirectory(dir);
}

void ParserSMS::setDebugOutput(std::FILE* out) {
    parser::setDebugOutput(out);
}
