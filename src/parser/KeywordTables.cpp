// The parser state, its settings and the loading of the five keyword files.

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "parser/FileStamp.h"
#include "parser/ParserEngine.h"
#include "parser/Utf8.h"

namespace parser {

namespace {

// A file changed less than this long ago may change again without changing its stamp (file
// systems keep times as coarse as 2 seconds), so its table is read afresh on every parse.
constexpr int kSettleSeconds = 2;

constexpr char kStoreNameFile[] = "storename.txt";
constexpr char kTimeRegexFile[] = "time.txt";
constexpr char kTimeTagFile[] = "timetag.txt";
constexpr char kSerialIdKeysFile[] = "serialidkeys.txt";
constexpr char kFindTitleKeysFile[] = "findtitlekeys.txt";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// A keyword file opened for reading, with the stamp it had when it was opened.
struct OpenedFile {
    UniqueFile file;
    std::optional<FileStamp> stamp;
};

// Where a kept table came from. `stamp` is set only when the file was settled when it was
// read: only then does an equal stamp prove that the file is unchanged.
struct TableOrigin {
    std::string path;
    int capacity = 0;
    std::optional<FileStamp> stamp;

    // True when reading `path` with `capacity` now would give the kept table again.
    bool isCurrentFor(const std::string& wanted, int wantedCapacity) const {
        if (!stamp || wanted.empty() || wanted != path || wantedCapacity != capacity) return false;
        return FileStamp::ofPath(path) == stamp;
    }
};

struct CachedKeywords {
    TableOrigin origin;
    std::shared_ptr<const KeywordTable> table;
};

struct CachedStoreNames {
    TableOrigin origin;
    std::shared_ptr<const StoreNameTable> table;
};

ParserState gState;
std::string gResourceDirectory;
std::FILE* gDebugOutput = stdout;

CachedStoreNames gStoreNameCache;
CachedKeywords gTimeRegexCache;
CachedKeywords gTimeTagCache;
CachedKeywords gSerialIdKeysCache;
CachedKeywords gFindTitleKeysCache;

std::string resourcePath(const char* fileName) {
    if (gResourceDirectory.empty()) return {};
    return gResourceDirectory + '/' + fileName;
}

OpenedFile openResource(const std::string& path) {
    OpenedFile opened;
    if (path.empty()) return opened;
    opened.file.reset(std::fopen(path.c_str(), "r"));
    if (opened.file) opened.stamp = FileStamp::ofDescriptor(fileno(opened.file.get()));
    return opened;
}

TableOrigin originOf(const std::string& path, int capacity, const OpenedFile& opened) {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    const bool settled = opened.stamp && opened.stamp->isSettled(now, kSettleSeconds);
    return {path, capacity, settled ? opened.stamp : std::nullopt};
}

// Reads the lines of a keyword file: CR dropped, LF ends a line (empty lines included), end
// of file or 0xFF ends reading, a last line without LF counts when not empty. Each line is
// cut at a NUL byte (entries are C strings) and to 99 bytes. At most `capacity` lines.
KeywordTable readLines(std::FILE* file, int capacity) {
    KeywordTable lines;
    std::string line;
    auto finishLine = [&lines, &line] {
        line.resize(std::strlen(line.c_str()));
        line.resize(utf8FitLength(line, kLineSize - 1));
        lines.push_back(std::move(line));
        line.clear();
    };
    auto isFull = [&lines, capacity] { return static_cast<int>(lines.size()) >= capacity; };
    char chunk[16384];
    bool ended = false;  // a 0xFF byte ends reading like the end of the file
    while (!ended && !isFull()) {
        const std::size_t length = std::fread(chunk, 1, sizeof chunk, file);
        if (length == 0) break;
        for (std::size_t i = 0; i < length && !ended; ++i) {
            const char byte = chunk[i];
            if (byte == '\xFF') {
                ended = true;
            } else if (byte == '\n') {
                finishLine();
                if (isFull()) return lines;
            } else if (byte != '\r' && line.size() < static_cast<std::size_t>(kLineSize)) {
                // One byte past the line size is enough to cut at a character boundary.
                line.push_back(byte);
            }
        }
    }
    if (!line.empty() && !isFull()) finishLine();
    return lines;
}

StoreNameEntry toStoreNameEntry(const std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return {line, std::nullopt};
    const std::string_view icon = std::string_view(line).substr(tab + 1);
    return {line.substr(0, tab), std::string(icon.substr(0, utf8FitLength(icon, kIconIdSize - 1)))};
}

std::shared_ptr<const StoreNameTable> readStoreNames(std::FILE* file, int capacity) {
    std::vector<StoreNameEntry> entries;
    for (const std::string& line : readLines(file, capacity)) {
        entries.push_back(toStoreNameEntry(line));
    }
    return std::make_shared<const StoreNameTable>(std::move(entries));
}

void printStoreNameListing(const StoreNameTable& table) {
    if (!gDebugOutput) return;
    for (const StoreNameEntry& entry : table.entries()) {
        std::fputs(entry.name.c_str(), gDebugOutput);
        std::fputc('\t', gDebugOutput);
        if (entry.iconId) std::fputs(entry.iconId->c_str(), gDebugOutput);
        std::fputc('\n', gDebugOutput);
    }
}

// The table of a keyword file for this parse: the cached one while the file is unchanged,
// else freshly read (and cached when the file is settled).
std::shared_ptr<const KeywordTable> currentKeywords(const char* fileName, int capacity,
                                                    CachedKeywords& cache) {
    const std::string path = resourcePath(fileName);
    if (!cache.origin.isCurrentFor(path, capacity)) {
        const OpenedFile opened = openResource(path);
        cache.table = std::make_shared<const KeywordTable>(
            opened.file ? readLines(opened.file.get(), capacity) : KeywordTable{});
        cache.origin = originOf(path, capacity, opened);
    }
    return cache.table;
}

}  // namespace

ParserState& state() {
    return gState;
}

void setResourceDirectory(const std::string& dir) {
    gResourceDirectory = dir;
}

void setDebugOutput(std::FILE* out) {
    gDebugOutput = out;
}

void debugPrint(const char* format, ...) {
    if (!gDebugOutput) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(gDebugOutput, format, args);
    va_end(args);
}

int loadFile(const char* fileName, KeywordTable& table, int capacity) {
    const OpenedFile opened = openResource(resourcePath(fileName));
    table = opened.file ? readLines(opened.file.get(), capacity) : KeywordTable{};
    return static_cast<int>(table.size());
}

int loadStoreName(const char* fileName, int capacity) {
    const std::string path = resourcePath(fileName);
    CachedStoreNames& cache = gStoreNameCache;
    if (!cache.origin.isCurrentFor(path, capacity)) {
        const OpenedFile opened = openResource(path);
        cache.table = opened.file ? readStoreNames(opened.file.get(), capacity)
                                  : std::make_shared<const StoreNameTable>();
        cache.origin = originOf(path, capacity, opened);
    }
    gState.storeNameList = cache.table;
    printStoreNameListing(*gState.storeNameList);
    return gState.storeNameList->size();
}

void init() {
    ParserState& s = gState;
    s.storeNameNum = 0;
    s.timeRegexNum = 0;
    s.timeTagNum = 0;
    s.serialIdKeysNum = 0;
    s.findTitleKeysNum = 0;
    std::memset(s.storeName, 0, sizeof s.storeName);
    std::memset(s.title, 0, sizeof s.title);
    s.valid = 0;
    s.expire = 0;
    std::memset(s.serialId, 0, sizeof s.serialId);
    std::memset(s.passWord, 0, sizeof s.passWord);
    std::memset(s.iconId, 0, sizeof s.iconId);

    s.storeNameNum = loadStoreName(kStoreNameFile, kStoreNameCapacity);
    s.timeRegex = currentKeywords(kTimeRegexFile, kTimeRegexCapacity, gTimeRegexCache);
    s.timeRegexNum = static_cast<int>(s.timeRegex->size());
    s.timeTags = currentKeywords(kTimeTagFile, kTimeTagCapacity, gTimeTagCache);
    s.timeTagNum = static_cast<int>(s.timeTags->size());
    s.serialIdKeys = currentKeywords(kSerialIdKeysFile, kSerialIdKeysCapacity, gSerialIdKeysCache);
    s.serialIdKeysNum = static_cast<int>(s.serialIdKeys->size());
    s.findTitleKeys =
        currentKeywords(kFindTitleKeysFile, kFindTitleKeysCapacity, gFindTitleKeysCache);
    s.findTitleKeysNum = static_cast<int>(s.findTitleKeys->size());
}

void clear() {
    gState.storeNameList.reset();
    gState.timeRegex.reset();
    gState.timeTags.reset();
    gState.serialIdKeys.reset();
    gState.findTitleKeys.reset();
}

}  // namespace parser
