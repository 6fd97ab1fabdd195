#include "parser/Utf8.h"

#include <cstring>

namespace parser {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8FitLength(std::string_view bytes, std::size_t capacity) {
    if (bytes.size() <= capacity) return bytes.size();
    // The byte at `capacity` is the first one left out. If it continues a character, that
    // character began at most three bytes earlier; leave all of it out.
    std::size_t cut = capacity;
    for (int step = 0; step < 3 && cut > 0 && isContinuationByte(bytes[cut]); ++step) --cut;
    return isContinuationByte(bytes[cut]) ? capacity : cut;
}

void copyToField(char* field, std::size_t fieldSize, std::string_view bytes) {
    const std::size_t length = utf8FitLength(bytes, fieldSize - 1);
    if (length > 0) std::memcpy(field, bytes.data(), length);  // an empty view may hold null
    field[length] = '\0';
}

}  // namespace parser
