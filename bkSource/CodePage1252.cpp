/*
 * Turns code page 1252 bytes into UTF-8 one byte at a time. Each byte becomes a single UTF-16
 * unit, looked up in the table for 0x80 to 0x9F and taken as its own value otherwise, and ICU's
 * append macro encodes that unit.
 */
#include "bkSource/CodePage1252.h"

#include <unicode/utf8.h>

#include <array>
#include <cstdint>

namespace {

// 0x80 to 0x9F; 0xFFFD where the code page assigns nothing.
constexpr std::array<char16_t, 32> kFrom80To9F = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

void Cp1252ToUtf8(std::string_view bytes, std::string& out) {
  out.clear();
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const char16_t unit = byte >= 0x80 && byte < 0xA0 ? kFrom80To9F[byte - 0x80] : char16_t{byte};
    std::uint8_t utf8[U8_MAX_LENGTH];
    std::int32_t length = 0;
    // Every unit is below U+10000 and none is a surrogate, so the unchecked append writes one to
    // three bytes into the buffer.
    U8_APPEND_UNSAFE(utf8, length, unit);
    out.append(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  }
}
