// Windows-1251 <-> UTF-8 codec: exact round trips and the UTF-8 file detection.
#include <gtest/gtest.h>

#include "Cp1251.h"

using namespace kvirta;

// All 256 byte values go to UTF-8 and back unchanged, with lossless left true. The second loop
// checks each byte the same way through its code point.
TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1251(utf8, &lossless), all);
    EXPECT_TRUE(lossless);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnicodeToCp1251(Cp1251ToUnicode(static_cast<unsigned char>(b))), b) << b;
}

TEST(Cp1251, KnownLetters) {
    EXPECT_EQ(Utf8ToCp1251("вперед"), "\xE2\xEF\xE5\xF0\xE5\xE4");
    EXPECT_EQ(Utf8ToCp1251("ЁёА"), "\xA8\xB8\xC0");
    EXPECT_EQ(Cp1251ToUtf8("\xAB\xBB\xB9"), "«»№");
}

// Three multi-byte characters: the first has a Windows-1251 byte, the second does not and becomes
// '?', which clears lossless. The overlong pair gives one '?' per byte. The surrogate sequence is
// rejected as UTF-8.
TEST(Cp1251, UnmappableAndMalformedInputIsReplacedAndReported) {
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1251("a\xE2\x82\xAC\xE4\xB8\xADz", &lossless), "a\x88?z");
    EXPECT_FALSE(lossless);
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF", &lossless), "??"); // overlong
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
}

// Pure ASCII, and Windows-1251 bytes that do not form UTF-8, are not taken as UTF-8. Multi-byte
// UTF-8 or a byte order mark alone are. ProgramTextFromFileBytes drops the mark, converts the text
// and reports through wasUtf8 which way it went.
TEST(Cp1251, FileDetection) {
    EXPECT_FALSE(LooksLikeUtf8File("forward 10"));
    EXPECT_FALSE(LooksLikeUtf8File("\xE2\xEF\xE5\xF0\xE5\xE4 10"));
    EXPECT_TRUE(LooksLikeUtf8File("вперед 10"));
    EXPECT_TRUE(LooksLikeUtf8File("\xEF\xBB\xBFplain"));
    bool wasUtf8 = false;
    EXPECT_EQ(ProgramTextFromFileBytes("\xEF\xBB\xBFвперед", &wasUtf8), "\xE2\xEF\xE5\xF0\xE5\xE4");
    EXPECT_TRUE(wasUtf8);
    EXPECT_EQ(ProgramTextFromFileBytes("\xE2\xEF", &wasUtf8), "\xE2\xEF");
    EXPECT_FALSE(wasUtf8);
}
