#include "parser/ParserSMS.h"

#include <cstring>

// Placeholder until the engine lands: recognises nothing.
ParsedSMS ParserSMS::parse(const char*) {
    ParsedSMS result;
    std::memset(&result, 0, sizeof result);
    return result;
}

void ParserSMS::setResourceDirectory(const std::string&) {}

void ParserSMS::setDebugOutput(std::FILE*) {}
