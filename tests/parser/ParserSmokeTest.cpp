/*
 * Checks, without fixture or keyword files, that a null text is not recognized.
 */
#include <gtest/gtest.h>

#include "parser/ParserSMS.h"

namespace {

TEST(ParserSMS, NullTextIsNotRecognized) {
    const ParsedSMS parsed = ParserSMS::parse(nullptr);
    EXPECT_FALSE(parsed.recognized);
}

}  // namespace
