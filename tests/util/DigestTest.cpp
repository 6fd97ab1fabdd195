/*
 * Checks both MD5 helpers against the RFC 1321 test values in lowercase hex, one fed a QString and
 * one fed a byte pointer with a length. It then shows how the two differ on an embedded NUL.
 */
#include <gtest/gtest.h>

#include "util/GeneralTool.h"

namespace {

struct DigestCase {
    const char* input;
    const char* md5;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, GivesTheRfc1321DigestsInLowerCase) {
    for (const DigestCase& c : kRfc1321) {
        EXPECT_EQ(GeneralTool::md5encode(QString::fromLatin1(c.input)), QLatin1String(c.md5))
            << "input: \"" << c.input << '"';
        // The byte form takes an explicit length, here strlen, and must match the text form on
        // these NUL-free inputs.
        EXPECT_EQ(GeneralTool::md5encodeString(c.input, qsizetype(strlen(c.input))),
                  QLatin1String(c.md5))
            << "input: \"" << c.input << '"';
    }
}

TEST(Md5, TextDigestStopsAtTheFirstNulButByteDigestTakesEveryByte) {
    const QString withNul = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_EQ(GeneralTool::md5encode(withNul), QLatin1String("900150983cd24fb0d6963f7d28e17f72"));
    // Given all seven bytes, the byte form hashes past the NUL, so its digest differs from that of
    // "abc".
    EXPECT_NE(GeneralTool::md5encodeString("abc\0def", 7),
              QLatin1String("900150983cd24fb0d6963f7d28e17f72"));
}

}  // namespace
