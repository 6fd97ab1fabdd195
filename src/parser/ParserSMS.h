#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// What the parser found in one message. Fixed-size, zero-terminated UTF-8 fields.
struct ParsedSMS {
    char storeName[100];
    char title[200];
    char iconId[20];
    std::int64_t valid;   // start of validity, seconds since 1970; 0 = none
    std::int64_t expire;  // end of validity (23:59:59 local of the last day); 0 = none
    char serialId[20];
    char passWord[20];
    bool recognized;      // the text is a group-buy coupon message
};

// The parser's public face. Not reentrant: one parse at a time (process-wide state).
class ParserSMS {
public:
    ParserSMS() = delete;

    // The longest message, in UTF-8 bytes, that the program hands to parse(). A coupon text
    // message is a few hundred bytes; callers refuse a longer text before parsing it, and
    // read no more than this (plus a little) of any input.
    static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

    // Parses one zero-terminated UTF-8 message. A null text gives a zeroed record with
    // recognized == false.
    static ParsedSMS parse(const char* text);

    // The folder the five keyword files are read from. The program sets it from
    // platform::Paths at start-up; it is never the working directory.
    static void setResourceDirectory(const std::string& dir);

    // Where the debug lines go: standard output by default; nullptr silences them.
    static void setDebugOutput(std::FILE* out);
};
