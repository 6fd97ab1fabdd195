#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "parser/ParserState.h"

// The byte-level engine behind ParserSMS: free functions over the one process-wide parser
// state. All texts are zero-terminated UTF-8 byte strings; all lookups go through the tables
// in file order. Every copy into a fixed-size field is cut to the field's capacity, never in
// the middle of a UTF-8 character.
namespace parser {

// ---- State, settings and keyword tables ----

// The process-wide parser state.
ParserState& state();

// The folder the keyword files are read from; empty (the default) means no files at all.
void setResourceDirectory(const std::string& dir);

// Where debug lines go; nullptr discards them. Standard output by default.
void setDebugOutput(std::FILE* out);

// Writes printf-style text to the debug output, when there is one.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Resets the working fields (all but `regex`) and loads the five keyword files from the
// resource directory: storename.txt, time.txt, timetag.txt, serialidkeys.txt,
// findtitlekeys.txt. A file that cannot be opened gives an empty table. A file whose stamp
// (see FileStamp) is unchanged since an earlier, settled load is not read again: its table
// is the one loaded then. Writes the store-name listing to the debug output.
void init();

// Reads the keyword file `fileName` (in the resource directory) into `table`, replacing its
// contents, and returns the number of entries: one per line (CR dropped, LF ends a line,
// empty lines included, a last line without LF only when not empty), at most `capacity`,
// each cut to 99 bytes. End of file or a 0xFF byte ends reading. A missing file gives 0.
int loadFile(const char* fileName, KeywordTable& table, int capacity);

// Reads the store-name file `fileName` into state().storeNameList, as loadFile does, each
// line split at its first TAB into name and icon id (cut to 19 bytes); no TAB, no icon id.
// Returns the number of entries and writes the store-name listing to the debug output.
int loadStoreName(const char* fileName, int capacity);

// Lets go of the five tables. The counts keep their values until the next init().
void clear();

// ---- Field extraction ----

// Length in bytes of the first sentence of `text`, its terminator ("," ";" "；" "，" "。")
// included; -1 when the text is empty or holds none of them.
int getSentence(const char* text);

// storeName (and iconId, when the entry has one) from the first store-name entry, in file
// order, whose name occurs in `sentence`.
void findStoreName(const char* sentence);

// storeName from the bytes between the first `open` in `text` and the first `close` after
// it; then iconId from the last entry of that exact name that has an icon id.
void getStoreName(const char* open, const char* close, const char* text);

// title from everything after the first title key, in file order, found in `sentence`.
void getTitle(const char* sentence);

// serialId from the run of [0-9A-Za-z] then [0-9A-Za-z_-] that follows a serial key (the
// key's own bytes included), at most 19 bytes. A run ended by a byte outside the set ends
// the search; a run ended by the sentence's end or the cap lets the next key try again.
void getSerialId(const char* sentence);

// passWord from the same kind of run after "密码", at most 19 bytes.
void getPassWord(const char* sentence);

// ---- Expiry dates ----

// expire (and valid) from a sentence that holds a date tag: the pattern search, then, when
// it found nothing, the digit-group fallback.
void getTime(const char* sentence);

// The pattern search over `sentence` with the patterns of time.txt.
void findTime(const char* sentence);

// Splits `pattern` at its first '#' into state().regex[0] and [1] (each cut to 19 bytes).
void getRegex(const char* pattern);

// The digit-group fallback: groups of up to 9 digits read as MMDD or YYYYMMDD.
void getNoTagTime(const char* sentence);

// 23:59:59 local time of the day written as MMDD or YYYYMMDD, or 0 when `digits` is no such
// date. The year of YYYYMMDD must lie in the year window (see isYear); MMDD is a day of the
// current year, or of the next year when that day ended more than 183 days ago.
std::int64_t parseNotagTime(const char* digits);

// Date components as text: 1 when accepted, else 0. The year window runs from 2011 to the
// current local year plus 7 (2011..2019 at a 2012 clock); a two-digit year yy means 2000+yy.
// The one-part patterns read a year-less date the way parseNotagTime reads MMDD.
int isYear(const char* text);   // 2011..now+7, or 11..(now+7-2000)
int isMonth(const char* text);  // 1..9, 01..12
int isDay(const char* text);    // 1..9, 01..31

}  // namespace parser
