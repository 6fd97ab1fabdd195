#pragma once

#include <cstddef>
#include <string_view>

namespace parser {

// How many leading bytes of `bytes` fit in `capacity` bytes without cutting a UTF-8
// character in two: bytes.size() when it fits, else `capacity` moved back to the start of
// the character it would split. Bytes that are not valid UTF-8 are cut at `capacity`.
std::size_t utf8FitLength(std::string_view bytes, std::size_t capacity);

// Copies as much of `bytes` as fits (see utf8FitLength) into `field` of `fieldSize` bytes
// and terminates it: the field always ends up holding a zero-terminated string.
void copyToField(char* field, std::size_t fieldSize, std::string_view bytes);

}  // namespace parser
