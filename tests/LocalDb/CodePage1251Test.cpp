#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "LocalDb/UCodePage1251.h"

TEST(CodePage1251, CyrillicAndLatinRoundTrip) {
  const std::string text = "Анна Ґонта, Їжак є; Ёлка №5 — ok";
  const std::string bytes = Utf8ToCp1251(text);
  EXPECT_EQ(bytes.size(), 32u);  // one byte per character
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC0);  // А
  EXPECT_EQ(Cp1251ToUtf8(bytes), text);
}

TEST(CodePage1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("日本 €"), "?? \x88");
  EXPECT_EQ(Utf8ToCp1251("a\xFF" "b"), "a?b");       // malformed UTF-8
  EXPECT_EQ(Utf8ToCp1251("\xC0\x80"), "??");         // overlong form
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "?");              // the one undefined byte
}

TEST(CodePage1251, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("Київ"));
  EXPECT_FALSE(IsValidUtf8(Utf8ToCp1251("Київ")));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
}

TEST(CodePage1251, StrictConversionAndCharacterCounts) {
  std::string bytes;
  EXPECT_TRUE(TryUtf8ToCp1251("Київ €", bytes));
  EXPECT_EQ(bytes, "\xCA\xE8\xBF\xE2 \x88");
  EXPECT_TRUE(TryUtf8ToCp1251(std::string("a\0b", 3), bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  for (const char* refused : {"Zoë", "王", "😀", "a\xFF", "\xC0\x80"}) {
    EXPECT_FALSE(TryUtf8ToCp1251(refused, bytes)) << refused;
    EXPECT_FALSE(FitsCp1251(refused)) << refused;
  }
  EXPECT_EQ(Utf8Length("Zoë 王😀"), 6u);
  EXPECT_EQ(Utf8Prefix("Zoë 王😀", 5), "Zoë 王");
  EXPECT_EQ(Utf8Prefix("😀", 0), "");
  EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251("ok")), "ok");
  EXPECT_EQ(ValidUtf8("a\xFF王"), "a\uFFFD王");
}

// Every code point of the BMP (surrogates aside) and one beyond it: a code point turns into the
// byte that decodes to it, or into "?" and a refusal when no byte does; every byte decodes to the
// UTF-8 of its code point.
TEST(CodePage1251, EveryCodePointEncodesToTheByteThatDecodesToIt) {
  std::array<int, 0x10000> byteOf{};
  byteOf.fill(-1);
  for (int byte = 0xFF; byte >= 0; --byte) {
    // From the top down, so that "?" stays the byte of U+003F and not the undefined 98.
    byteOf[Cp1251CodePoint(static_cast<unsigned char>(byte))] = byte;
  }
  const auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
  };
  int encodable = 0;
  std::string bytes;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const int byte = byteOf[c];
    const std::string expected(1, byte >= 0 ? static_cast<char>(byte) : '?');
    ASSERT_EQ(Utf8ToCp1251(utf8(c)), expected) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(TryUtf8ToCp1251(utf8(c), bytes), byte >= 0)
        << std::hex << static_cast<std::uint32_t>(c);
    if (byte >= 0) {
      ASSERT_EQ(bytes, expected);
      ++encodable;
    }
  }
  EXPECT_EQ(encodable, 255);  // all 256 bytes but the undefined one
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    ASSERT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), utf8(Cp1251CodePoint(b))) << byte;
  }
  EXPECT_EQ(Utf8ToCp1251(utf8(0x1F600)), "?");
  EXPECT_FALSE(TryUtf8ToCp1251(utf8(0x1F600), bytes));
}

// Long ASCII runs are taken eight bytes at a time: a character at any place of a long text, at
// either side of an eight-byte boundary, is still seen, and a sequence cut by the text's end is
// malformed.
TEST(CodePage1251, ACharacterAtAnyPlaceOfALongTextIsSeen) {
  const std::string ascii = "Lindqvist Laura, +75365093135";
  std::string bytes;
  for (std::size_t at = 0; at <= ascii.size(); ++at) {
    const auto with = [&](const std::string& inserted) {
      return ascii.substr(0, at) + inserted + ascii.substr(at);
    };
    SCOPED_TRACE(at);
    EXPECT_TRUE(TryUtf8ToCp1251(with("ї"), bytes));
    EXPECT_EQ(bytes, with("\xBF"));
    EXPECT_EQ(Cp1251ToUtf8(with("\xBF")), with("ї"));
    EXPECT_EQ(Cp1251ToUtf8(with("\x98")), with("?"));
    EXPECT_TRUE(IsValidUtf8(with("王")));
    EXPECT_FALSE(FitsCp1251(with("王")));
    EXPECT_FALSE(TryUtf8ToCp1251(with("王"), bytes));
    EXPECT_FALSE(IsValidUtf8(with("\xFF")));
    EXPECT_FALSE(FitsCp1251(with("\xC0\x80")));
    EXPECT_EQ(Utf8Prefix(with("ї"), at + 1), with("ї").substr(0, at + 2));
  }
  EXPECT_FALSE(IsValidUtf8(ascii + "\xD1"));
  EXPECT_FALSE(FitsCp1251(ascii + "\xD1"));
  EXPECT_EQ(Utf8Prefix(ascii, ascii.size()), ascii);
}
