#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parser/StoreNameTable.h"

namespace parser {

// One keyword table: the entries of a keyword file in file order.
using KeywordTable = std::vector<std::string>;

// Capacities of the keyword tables and sizes of the working fields (terminator included).
inline constexpr int kStoreNameCapacity = 10000;
inline constexpr int kTimeRegexCapacity = 20;
inline constexpr int kTimeTagCapacity = 20;
inline constexpr int kSerialIdKeysCapacity = 50;
inline constexpr int kFindTitleKeysCapacity = 50;
inline constexpr int kLineSize = 100;  // a keyword line holds at most 99 bytes
inline constexpr int kStoreNameSize = 100;
inline constexpr int kTitleSize = 200;
inline constexpr int kIconIdSize = 20;
inline constexpr int kSerialIdSize = 20;
inline constexpr int kPassWordSize = 20;
inline constexpr int kRegexHalfSize = 20;

// The parser's one process-wide state: the keyword tables of the current parse and the working
// fields the extraction rules fill. Not safe for two parses at once.
//
// The tables are shared, immutable snapshots: init() hands out the snapshot of each file that
// is still current and clear() lets go of them. A table pointer is null after clear(); the
// lookups then see an empty table, whatever the count says.
struct ParserState {
    std::shared_ptr<const StoreNameTable> storeNameList;
    int storeNameNum = 0;
    std::shared_ptr<const KeywordTable> timeRegex;
    int timeRegexNum = 0;
    std::shared_ptr<const KeywordTable> timeTags;
    int timeTagNum = 0;
    std::shared_ptr<const KeywordTable> serialIdKeys;
    int serialIdKeysNum = 0;
    std::shared_ptr<const KeywordTable> findTitleKeys;
    int findTitleKeysNum = 0;

    char storeName[kStoreNameSize] = {};
    char title[kTitleSize] = {};
    char iconId[kIconIdSize] = {};
    std::int64_t valid = 0;   // start of validity, seconds since 1970; 0 = none
    std::int64_t expire = 0;  // end of validity; 0 = none
    char serialId[kSerialIdSize] = {};
    char passWord[kPassWordSize] = {};
    char regex[2][kRegexHalfSize] = {};  // the date pattern being tried, split at '#'
};

}  // namespace parser
