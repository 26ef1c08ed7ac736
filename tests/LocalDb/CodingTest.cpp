#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "LocalDb/UCoding.h"

// The exact bytes of an integer in the data file, and back: low byte first, the sign in the top
// bit of the last byte, so that a file written on any machine reads the same on any other.
TEST(Coding, Int32IsLittleEndianBytes) {
  struct TCase {
    std::int32_t value;
    std::array<std::uint8_t, 4> bytes;
  };
  const TCase cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},
      {284, {0x1C, 0x01, 0x00, 0x00}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
      {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const TCase& c : cases) {
    std::array<std::uint8_t, 4> written{};
    WriteInt32(c.value, written.data());
    EXPECT_EQ(written, c.bytes) << c.value;
    EXPECT_EQ(ReadInt32(c.bytes.data()), c.value) << c.value;
  }
}
